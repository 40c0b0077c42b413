#include "charsets/ui/CharsetBar.h"

#include "charsets/core/DeclarationRewrite.h"
#include "charsets/ui/LegacyOpenCommands.h"
#include "charsets/ui/Utf8Save.h"

#include "DocumentEditor.h"
#include "files/Errors.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

namespace qf::charsets {

namespace {

// The encoding a label names to a browser, when it is one a page can be decoded from (not UTF-8).
std::optional<WebEncoding> legacyEncodingOfLabel(std::string_view label)
{
    const std::optional<WebEncoding> encoding = webEncodingForLabel(label);
    if (!encoding || *encoding == WebEncoding::Utf8 || *encoding == WebEncoding::Replacement ||
        *encoding == WebEncoding::XUserDefined)
        return std::nullopt;
    return encoding;
}

// Whether a declared label names `charset`.
bool declares(std::string_view label, ReadCharset charset)
{
    if (const LegacyCharset *western = std::get_if<LegacyCharset>(&charset))
        return legacyCharsetOfLabel(label) == *western && meaningOfLabel(label) != LabelMeaning::Ascii;
    return westernWherePossible(legacyEncodingOfLabel(label).value_or(WebEncoding::Utf8)) == charset;
}

// Whom the declaration names, when the bytes tell another story.
QString reopenText(const PageVerdict &verdict, ReadCharset charset)
{
    const QString is = readCharsetName(charset);
    if (!verdict.declaration)
        return QCoreApplication::translate("Messages", "This page is %1; it declares no charset.").arg(is);
    const std::string &label = verdict.declaration->label;
    if (declares(label, charset))
        return QCoreApplication::translate("Messages", "This page is %1, as it declares.").arg(is);
    if (meaningOfLabel(label) == LabelMeaning::Utf8)
        return QCoreApplication::translate("Messages", "This page declares UTF-8 but is %1.").arg(is);
    return QCoreApplication::translate("Messages", "This page declares %1 but is %2.")
        .arg(QString::fromStdString(label), is);
}

// What to decode a page that is not UTF-8 with: what a conversion would decode with; else the encoding
// the declaration names outside the three Western charsets; else what the bytes or the declaration point
// to among those; else the charset whose first half is the others' too.
ReadCharset reopenCharset(const PageVerdict &verdict)
{
    if (verdict.convertFromAny)
        return westernWherePossible(*verdict.convertFromAny);
    if (verdict.convertFrom)
        return *verdict.convertFrom;
    const std::string label = verdict.declaration ? verdict.declaration->label : std::string();
    const std::optional<LegacyCharset> declared = legacyCharsetOfLabel(label);
    if (!declared)
        if (const std::optional<WebEncoding> encoding = legacyEncodingOfLabel(label))
            return westernWherePossible(*encoding);
    return verdict.bytesCharset.value_or(declared.value_or(LegacyCharset::Windows1252));
}

}  // namespace

BarOffer barOfferFor(const PageVerdict &verdict)
{
    BarOffer offer;
    if (verdict.declaration)
        offer.declared = QString::fromStdString(verdict.declaration->label);
    switch (verdict.kind) {
    case PageKind::Mixed:
        // A page whose few UTF-8 byte pairs are characters of its own encoding (GBK's, for one) is that
        // encoding's; any other mixed page has no one charset to offer (the notice in the bottom strip
        // already says its stray bytes are kept).
        if (verdict.action != PageAction::Convert)
            break;
        [[fallthrough]];
    case PageKind::Legacy:
        offer.kind = BarOffer::Kind::Reopen;
        offer.charset = reopenCharset(verdict);
        offer.text = reopenText(verdict, offer.charset);
        break;
    case PageKind::Utf8:
    case PageKind::Utf8WithBom:
        if (verdict.declaration && legacyEncodingOfLabel(verdict.declaration->label)) {
            offer.kind = BarOffer::Kind::FixDeclaration;
            offer.text =
                QCoreApplication::translate("Messages", "This page is UTF-8 but declares %1.").arg(offer.declared);
        }
        break;
    case PageKind::Ascii:
        // ASCII reads the same in every charset.
        break;
    }
    return offer;
}

BarOffer barOfferFor(const PageVerdict &verdict, std::string_view bytes)
{
    BarOffer offer = barOfferFor(verdict);
    // The Western decoders read every byte; another encoding may find bytes that are no text in it.
    const WebEncoding *encoding = std::get_if<WebEncoding>(&offer.charset);
    if (offer.kind != BarOffer::Kind::Reopen || !encoding)
        return offer;
    const AnyDecoding decoded = decodeAny(*encoding, bytes, 1);
    if (decoded.clean())
        return offer;
    offer.decodes = false;
    const QString name = readCharsetName(offer.charset);
    offer.text = decoded.unavailable
                     ? QCoreApplication::translate("Messages", "This page seems to be %1, which this system cannot "
                                                               "decode; its bytes are kept as they are.")
                           .arg(name)
                     : QCoreApplication::translate("Messages", "This page seems to be %1, but its byte at offset %2 "
                                                               "is no character in %1; its bytes are kept as they "
                                                               "are. File > Reopen with charset reads it in another "
                                                               "charset.")
                           .arg(name)
                           .arg(qulonglong(decoded.invalidOffsets.at(0)));
    return offer;
}

QString reopenedNoticeText(const QString &caption, const QString &charset)
{
    return QCoreApplication::translate("Messages", "%1 was read again as %2: saving writes it in UTF-8.")
        .arg(caption, charset);
}

CharsetBar::CharsetBar(docs::Document &document, const BarOffer &offer, shell::Notices &notices)
    : QWidget(document.sheet),
      m_document(document),
      m_offer(offer),
      m_notices(notices)
{
    setObjectName(QStringLiteral("CharsetBar"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    m_label = new QLabel(offer.text, this);
    m_label->setObjectName(QStringLiteral("lblCharsetBar"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    layout->addWidget(m_label, 1);

    struct ButtonRow {
        BarOffer::Kind offer;
        const char *name;
        Action action;
    };
    static constexpr ButtonRow rows[] = {
        {BarOffer::Kind::Reopen, "btnReopenCharset", Action::Reopen},
        {BarOffer::Kind::Reopen, "btnKeepBytes", Action::Dismiss},
        {BarOffer::Kind::FixDeclaration, "btnFixDeclaration", Action::FixDeclaration},
        {BarOffer::Kind::FixDeclaration, "btnKeepDeclaration", Action::Dismiss},
    };
    const QString charset = readCharsetName(offer.charset);
    for (const ButtonRow &row : rows) {
        if (row.offer != offer.kind || (row.action == Action::Reopen && !offer.decodes))
            continue;
        QString caption;
        switch (row.action) {
        case Action::Reopen:
            caption = QCoreApplication::translate("Messages", "Reopen as %1").arg(charset);
            break;
        case Action::FixDeclaration:
            caption = QCoreApplication::translate("Messages", "Correct the declaration");
            break;
        case Action::Dismiss:
            caption = offer.kind == BarOffer::Kind::Reopen ? QCoreApplication::translate("Messages", "Keep the bytes")
                                                           : QCoreApplication::translate("Messages", "Leave it");
            break;
        }
        auto *button = new QPushButton(caption, this);
        button->setObjectName(QLatin1String(row.name));
        const Action action = row.action;
        connect(button, &QPushButton::clicked, this, [this, action] { act(action); });
        layout->addWidget(button);
    }
}

void CharsetBar::act(Action action)
{
    switch (action) {
    case Action::Reopen:
        // The same tab, caption and path: only the text is read again, decoded. A file gone since it was
        // opened throws before the editor is touched, and the bar stays so the user can try again.
        try {
            if (m_document.path) {
                readCharsetInto(m_document, m_offer.charset, *m_document.path);
                m_notices.tell(reopenedNoticeText(m_document.caption, readCharsetName(m_offer.charset)));
            }
        } catch (const files::CommandError &error) {
            m_label->setText(error.message());
            return;
        }
        break;
    case Action::FixDeclaration: {
        // Only the span that changed is replaced, in one undo step, so the caret and the rest stay put.
        editor::DocumentEditor &editor = *m_document.editor;
        const QByteArrayView view = editor.textView();
        replaceChangedSpan(editor, rewriteDeclarationsToUtf8(std::string_view(view.data(), std::size_t(view.size())),
                                                             PageScope::AnyEncoding));
        break;
    }
    case Action::Dismiss:
        break;
    }
    hide();
    deleteLater();
}

CharsetBar *offerCharsetBar(docs::Document &document, shell::Notices &notices)
{
    if (!document.path || !document.sheet || !document.legacyCharset.isEmpty())
        return nullptr;
    // The editor holds the file's bytes as they are, but for a byte-order mark and the last line break: the
    // page is judged there rather than read a second time (a copy the size of the file, for a moment).
    const QByteArrayView view = document.editor->textView();
    const std::string_view text(view.data(), std::size_t(view.size()));
    PageVerdict verdict = classifyPage(text, PageScope::AnyEncoding);
    if (document.byteOrderMark && (verdict.kind == PageKind::Ascii || verdict.kind == PageKind::Utf8))
        verdict.kind = PageKind::Utf8WithBom;
    const BarOffer offer = barOfferFor(verdict, text);
    if (offer.kind == BarOffer::Kind::None)
        return nullptr;
    auto *bar = new CharsetBar(document, offer, notices);
    // Above the editor, inside the page: the page still holds exactly one editor.
    if (auto *layout = qobject_cast<QVBoxLayout *>(document.sheet->layout()))
        layout->insertWidget(0, bar);
    // Shown now, not on the layout's next turn of the event loop, when the page is already on screen.
    bar->show();
    return bar;
}

}  // namespace qf::charsets
