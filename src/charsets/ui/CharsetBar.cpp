#include "charsets/ui/CharsetBar.h"

#include "charsets/core/DeclarationRewrite.h"
#include "charsets/ui/LegacyOpenCommands.h"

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

QString latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// Whom the declaration names, when the bytes tell another story.
QString reopenText(const PageVerdict &verdict, LegacyCharset charset)
{
    const QString is = latin1(charsetName(charset));
    if (!verdict.declaration)
        return QCoreApplication::translate("Messages", "This page is %1; it declares no charset.").arg(is);
    const std::string &label = verdict.declaration->label;
    const std::optional<LegacyCharset> declared = legacyCharsetOfLabel(label);
    if (declared == charset && meaningOfLabel(label) != LabelMeaning::Ascii)
        return QCoreApplication::translate("Messages", "This page is %1, as it declares.").arg(is);
    if (meaningOfLabel(label) == LabelMeaning::Utf8)
        return QCoreApplication::translate("Messages", "This page declares UTF-8 but is %1.").arg(is);
    return QCoreApplication::translate("Messages", "This page declares %1 but is %2.")
        .arg(QString::fromStdString(label), is);
}

}  // namespace

BarOffer barOfferFor(const PageVerdict &verdict)
{
    BarOffer offer;
    if (verdict.declaration)
        offer.declared = QString::fromStdString(verdict.declaration->label);
    switch (verdict.kind) {
    case PageKind::Legacy: {
        // What a conversion would decode with; else what the bytes or the declaration point to; else the
        // charset whose first half is the others' too.
        const std::optional<LegacyCharset> declared =
            verdict.declaration ? legacyCharsetOfLabel(verdict.declaration->label) : std::nullopt;
        offer.kind = BarOffer::Kind::Reopen;
        offer.charset =
            verdict.convertFrom.value_or(verdict.bytesCharset.value_or(declared.value_or(LegacyCharset::Windows1252)));
        offer.text = reopenText(verdict, offer.charset);
        break;
    }
    case PageKind::Utf8:
    case PageKind::Utf8WithBom:
        if (verdict.declaration && legacyCharsetOfLabel(verdict.declaration->label)) {
            offer.kind = BarOffer::Kind::FixDeclaration;
            offer.text =
                QCoreApplication::translate("Messages", "This page is UTF-8 but declares %1.").arg(offer.declared);
        }
        break;
    case PageKind::Ascii:
    case PageKind::Mixed:
        // ASCII reads the same in every charset; a mixed page has no one charset to offer (the notice in
        // the bottom strip already says its stray bytes are kept).
        break;
    }
    return offer;
}

CharsetBar::CharsetBar(docs::Document &document, const BarOffer &offer)
    : QWidget(document.sheet),
      m_document(document),
      m_offer(offer)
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
    const QString charset = latin1(charsetName(offer.charset));
    for (const ButtonRow &row : rows) {
        if (row.offer != offer.kind)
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
            if (m_document.path)
                readLegacyInto(m_document, m_offer.charset, *m_document.path);
        } catch (const files::CommandError &error) {
            m_label->setText(error.message());
            return;
        }
        break;
    case Action::FixDeclaration: {
        editor::DocumentEditor &editor = *m_document.editor;
        const QByteArrayView view = editor.textView();
        const std::string_view text(view.data(), std::size_t(view.size()));
        const std::string fixed = rewriteDeclarationsToUtf8(text);
        // Only the span that changed is replaced, in one undo step, so the caret and the rest stay put.
        std::size_t begin = 0;
        while (begin < text.size() && begin < fixed.size() && text[begin] == fixed[begin])
            ++begin;
        std::size_t oldEnd = text.size(), newEnd = fixed.size();
        while (oldEnd > begin && newEnd > begin && text[oldEnd - 1] == fixed[newEnd - 1]) {
            --oldEnd;
            --newEnd;
        }
        if (begin == oldEnd && begin == newEnd)
            break;
        editor.beginUndoAction();
        editor.SendScintilla(QsciScintilla::SCI_SETTARGETRANGE, static_cast<unsigned long>(begin),
                             static_cast<long>(oldEnd));
        editor.SendScintilla(QsciScintilla::SCI_REPLACETARGET, static_cast<unsigned long>(newEnd - begin),
                             fixed.data() + begin);
        editor.endUndoAction();
        break;
    }
    case Action::Dismiss:
        break;
    }
    hide();
    deleteLater();
}

CharsetBar *offerCharsetBar(docs::Document &document)
{
    if (!document.path || !document.sheet || !document.legacyCharset.isEmpty())
        return nullptr;
    // The editor holds the file's bytes as they are, but for a byte-order mark and the last line break: the
    // page is judged there rather than read a second time (a copy the size of the file, for a moment).
    const QByteArrayView view = document.editor->textView();
    PageVerdict verdict = classifyPage(std::string_view(view.data(), std::size_t(view.size())));
    if (document.byteOrderMark && (verdict.kind == PageKind::Ascii || verdict.kind == PageKind::Utf8))
        verdict.kind = PageKind::Utf8WithBom;
    const BarOffer offer = barOfferFor(verdict);
    if (offer.kind == BarOffer::Kind::None)
        return nullptr;
    auto *bar = new CharsetBar(document, offer);
    // Above the editor, inside the page: the page still holds exactly one editor.
    if (auto *layout = qobject_cast<QVBoxLayout *>(document.sheet->layout()))
        layout->insertWidget(0, bar);
    // Shown now, not on the layout's next turn of the event loop, when the page is already on screen.
    bar->show();
    return bar;
}

}  // namespace qf::charsets
