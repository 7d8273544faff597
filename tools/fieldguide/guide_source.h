// The field guide's text as read from its source file (see fieldguide.txt for the format):
// pages of blocks in reading order.
// Errors: readGuide throws std::runtime_error naming the line it cannot read.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace fieldguide {

enum class BlockKind { Eyebrow, Heading, Subtitle, Subheading, Text, Quote, List, Note, Table };

struct Block {
    BlockKind kind = BlockKind::Text;
    QString text;       // braces mark text kept on one line
    QStringList cells;  // Table rows: the row's cells
};

struct GuidePage {
    bool cover = false;
    QString figure;   // cover, tide, shells or sunset
    QString caption;
    std::vector<Block> blocks;

    QString heading() const;
};

struct Guide {
    QString title;
    std::vector<GuidePage> pages;
};

Guide readGuide(const QString& path);

}  // namespace fieldguide
