/*
 * Reads and writes the font, size and colour of a default appearance string. Reading is one pass
 * of scan, which holds operands until an operator uses them and keeps the last complete font and
 * colour; parseDefaultAppearance then builds a PdfRgb from the operands, while
 * defaultAppearanceFontSize takes the size alone. Writing goes back through encodeName and number
 * and puts any colour out as rg, so a gray or CMYK colour that was read does not keep its
 * operator.
 */
#include "engine/detail/default_appearance.h"


#include <utility>
#include <vector>

namespace quor::detail {

namespace {

// Collects the raw bytes first and decodes UTF-8 at the end, so a character spread over several
// escapes comes out whole: #c3#a9 gives é.
QString decodeName(QByteArrayView token)
{
    if (!token.contains('#'))
        return QString::fromUtf8(token);
    QByteArray out;
    for (qsizetype i = 0; i < token.size(); ++i) {
        // Two characters must follow the #; a cut-off escape such as A#2 stays as it stands, and
        // so does one that is not hexadecimal.
        if (token[i] == '#' && i + 2 < token.size()) {
            bool ok = false;
            const int value = token.sliced(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out.append(static_cast<char>(value));
                i += 2;
                continue;
            }
        }
        out.append(token[i]);
    }
    return QString::fromUtf8(out);
}

QByteArray encodeName(const QString& name)
{
    QByteArray out;
    for (char c : name.toUtf8()) {
        const auto u = static_cast<unsigned char>(c);
        // The # is escaped too, or decodeName would turn a literal A#20 into A and a space.
        const bool regular = u > 0x20 && u < 0x7f && !QByteArray("#/()<>[]{}%").contains(c);
        if (regular)
            out.append(c);
        else
            out.append('#').append(QByteArray::number(u, 16).rightJustified(2, '0'));
    }
    return out;
}

QByteArray number(double value)
{
    // Fixed notation, since PDF numbers have no exponent form. The point stops the trimming of
    // zeros, so 10.000000 ends as 10 and not 1; -0.0000001 rounds to -0.000000 and ends as 0.
    QByteArray text = QByteArray::number(value, 'f', 6);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text == "-0" ? QByteArray("0") : text;
}

}  // namespace

namespace {

// What the string sets, before any colour is made: the font part alone needs none of Qt Gui
// (the form field list reads only the size, and quor-cli's light program lists fields).
struct ScannedAppearance {
    QString font;
    double size = 12;
    bool hasFont = false;
    QByteArray colorOperator;  // "g", "rg" or "k" of the last complete colour; empty for none
    std::vector<double> colorOperands;
};

ScannedAppearance scan(const QByteArray& text)
{
    ScannedAppearance result;
    QString lastName;
    std::vector<double> numbers;
    // Tokens are the runs between white space; each is looked at in place.
    const char* at = text.constData();
    const char* const end = at + text.size();
    const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (at < end) {
        while (at < end && space(*at))
            ++at;
        const char* const start = at;
        while (at < end && !space(*at))
            ++at;
        const QByteArrayView token(start, at - start);
        if (token.isEmpty())
            continue;
        if (token.startsWith('/')) {
            lastName = decodeName(token.sliced(1));
            continue;
        }
        bool isNumber = false;
        const double value = token.toDouble(&isNumber);
        if (isNumber) {
            numbers.push_back(value);
            continue;
        }
        const auto take = [&](size_t n) {
            // The last n operands count and surplus ones before them are ignored; with too few the
            // result is empty and the operator changes nothing.
            return numbers.size() >= n ? std::vector<double>(numbers.end() - static_cast<long>(n), numbers.end())
                                       : std::vector<double>();
        };
        if (token == "Tf") {
            auto v = take(1);
            if (!v.empty() && !lastName.isEmpty()) {
                result.font = lastName;
                result.size = v[0];
                result.hasFont = true;
            }
        } else if (token == "g" || token == "rg" || token == "k") {
            if (auto v = take(token == "g" ? 1 : token == "rg" ? 3 : 4); !v.empty()) {
                result.colorOperator = token.toByteArray();
                result.colorOperands = std::move(v);
            }
        }
        // An unknown operator uses up its operands too: in "1 0 0 RG 12 Tf" the Tf sees only 12.
        numbers.clear();
    }
    return result;
}

}  // namespace

std::optional<DefaultAppearance> parseDefaultAppearance(const QByteArray& text)
{
    const ScannedAppearance scanned = scan(text);
    if (!scanned.hasFont)
        return std::nullopt;
    DefaultAppearance result;
    result.font = scanned.font;
    result.size = scanned.size;
    // scan sets operator and operands together, so v holds one, three or four values for g, rg or
    // k, which keeps the indexes below in range.
    const std::vector<double>& v = scanned.colorOperands;
    if (scanned.colorOperator == "g")
        result.color = PdfRgb::fromGray(float(v[0]));
    else if (scanned.colorOperator == "rg")
        result.color = PdfRgb::fromUnit(float(v[0]), float(v[1]), float(v[2]));
    else if (scanned.colorOperator == "k")
        result.color = PdfRgb::fromCmyk(float(v[0]), float(v[1]), float(v[2]), float(v[3]));
    return result;
}

std::optional<double> defaultAppearanceFontSize(const QByteArray& text)
{
    const ScannedAppearance scanned = scan(text);
    return scanned.hasFont ? std::optional<double>(scanned.size) : std::nullopt;
}

QByteArray formatDefaultAppearance(const DefaultAppearance& appearance)
{
    QByteArray text = "/" + encodeName(appearance.font) + " " + number(appearance.size) + " Tf";
    if (const std::optional<PdfRgb>& rgb = appearance.color) {
        text += " " + number(rgb->redF()) + " " + number(rgb->greenF()) + " " + number(rgb->blueF()) + " rg";
    }
    return text;
}

}  // namespace quor::detail
