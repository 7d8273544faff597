// PDFAnnotation: one annotation, made by the program or read from a page.
//
// A new annotation (create) is detached: its properties are held until it is added to a page,
// where the engine object is made. An annotation removed from its page keeps its engine
// object and, added back to the same page, is the same object and is written out again.
// Coordinates: bounds in page space (y up). Ink paths are in the annotation's own space:
// origin at the bounds' bottom-left corner, y up.
// Threading: the thread of its page's document. Errors: nothing throws.
#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quor {

class PDFPage;
struct AnnotationHandle;  // engine internals

// The kinds the program makes; type() names these and every other kind by their subtype.
enum class AnnotationKind { Highlight, Underline, Square, Text, FreeText, Ink };
QString subtypeName(AnnotationKind kind);

// A font by name (as PDF /DA and the program name it) and size in points.
struct PDFFont {
    QString name;
    double size = 12;
    bool operator==(const PDFFont&) const = default;
};

class PDFAnnotation : public std::enable_shared_from_this<PDFAnnotation> {
public:
    // A detached annotation of the kind with the bounds and no other properties.
    static std::shared_ptr<PDFAnnotation> create(const QRectF& bounds, AnnotationKind kind);

    ~PDFAnnotation();
    PDFAnnotation(const PDFAnnotation&) = delete;
    PDFAnnotation& operator=(const PDFAnnotation&) = delete;

    // The subtype without the slash: "Highlight", "Link", "Widget", ...; empty when unknown.
    QString type() const;
    // The page the annotation is on, or nullptr when detached or removed.
    std::shared_ptr<PDFPage> page() const;

    QRectF bounds() const;
    void setBounds(const QRectF& bounds);

    // /Contents; nullopt when absent.
    std::optional<QString> contents() const;
    void setContents(const std::optional<QString>& text);

    // /C (stroke or fill colour); a fully transparent colour means none. An invalid QColor
    // when the annotation has no colour.
    QColor color() const;
    void setColor(const QColor& color);

    // Free text: the font and its colour, from /DA.
    std::optional<PDFFont> font() const;
    void setFont(const PDFFont& font);
    QColor fontColor() const;
    void setFontColor(const QColor& color);

    // Text (sticky note): the icon; 0 is the comment icon ("Comment"), 1 "Key", 2 "Note",
    // 3 "Help", 4 "NewParagraph", 5 "Paragraph", 6 "Insert".
    int iconType() const;
    void setIconType(int type);

    // Border line width in points (/BS /W); 1 when the annotation states none.
    double borderWidth() const;
    void setBorderWidth(double width);

    // The print flag (/F bit 3).
    bool shouldPrint() const;
    void setShouldPrint(bool print);

    // The author (/T).
    std::optional<QString> userName() const;
    void setUserName(const QString& name);

    // Ink: adds one stroke through the points (annotation space, see above). The bounds do
    // not change.
    void addInkPath(const std::vector<QPointF>& points);
    std::vector<std::vector<QPointF>> inkPaths() const;

    // Engine internals; not for use above the engine.
    AnnotationHandle& handle() const { return *handle_; }

private:
    PDFAnnotation();
    friend struct AnnotationFactoryAccess;
    std::unique_ptr<AnnotationHandle> handle_;
};

}  // namespace quor
