/*
 * Reads the guide's line-based source into pages of blocks. A line starting with "==" opens a
 * page, and the "key: value" lines after it fill that page until the next one opens. Blank lines
 * and lines starting with # are skipped, and any other line that doesn't fit stops the reading
 * with an exception.
 */
#include "guide_source.h"

#include <QFile>
#include <QTextStream>

#include <map>
#include <stdexcept>

namespace fieldguide {

// The first heading block wins; a page without one gives an empty string.
QString GuidePage::heading() const
{
    for (const Block& b : blocks)
        if (b.kind == BlockKind::Heading)
            return b.text;
    return {};
}

Guide readGuide(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("cannot read " + path.toStdString());
    const std::map<QString, BlockKind> kinds = {
        {"eyebrow", BlockKind::Eyebrow}, {"heading", BlockKind::Heading}, {"subtitle", BlockKind::Subtitle},
        {"subheading", BlockKind::Subheading}, {"text", BlockKind::Text}, {"quote", BlockKind::Quote},
        {"list", BlockKind::List},
        {"note", BlockKind::Note}, {"table", BlockKind::Table},
    };

    Guide guide;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    int number = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Counts skipped lines too, so the number in an error matches the file.
        ++number;
        auto fail = [&](const char* why) {
            throw std::runtime_error(path.toStdString() + ":" + std::to_string(number) + ": " + why);
        };
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith(QLatin1String("=="))) {
            const QString type = line.mid(2).trimmed();
            if (type != QLatin1String("cover") && type != QLatin1String("page"))
                fail("unknown page type");
            guide.pages.push_back(GuidePage{type == QLatin1String("cover"), {}, {}, {}});
            continue;
        }
        // Only the first colon splits, so "text: low at 11:40" keeps its time; a missing colon
        // (-1) or an empty key (0) is refused.
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            fail("expected \"key: value\"");
        const QString key = line.left(colon).trimmed();
        const QString value = line.mid(colon + 1).trimmed();
        // Accepted only before the first page; later on, "title" is an unknown key.
        if (key == QLatin1String("title") && guide.pages.empty()) {
            guide.title = value;
            continue;
        }
        if (guide.pages.empty())
            fail("text before the first page");
        GuidePage& page = guide.pages.back();
        if (key == QLatin1String("figure")) {
            page.figure = value;
        } else if (key == QLatin1String("caption")) {
            page.caption = value;
        } else if (auto kind = kinds.find(key); kind != kinds.end()) {
            Block block{kind->second, value, {}};
            // Empty cells are kept, so "a||c" gives three cells and the columns stay in place.
            if (kind->second == BlockKind::Table)
                block.cells = value.split('|');
            page.blocks.push_back(block);
        } else {
            fail("unknown key");
        }
    }
    if (guide.pages.empty())
        throw std::runtime_error(path.toStdString() + ": no pages");
    return guide;
}

}  // namespace fieldguide
