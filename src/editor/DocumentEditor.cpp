#include "DocumentEditor.h"

#include "Errors.h"

#include <QFont>
#include <QFontDatabase>

namespace qf::editor {

namespace {
// Turns undo collection off for the lifetime of the guard and back on afterwards.
class UndoCollectionOff {
public:
    explicit UndoCollectionOff(QsciScintilla &e) : m_e(e) { m_e.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0L); }
    ~UndoCollectionOff() { m_e.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1L); }
    UndoCollectionOff(const UndoCollectionOff &) = delete;
    UndoCollectionOff &operator=(const UndoCollectionOff &) = delete;

private:
    QsciScintilla &m_e;
};
}  // namespace

DocumentEditor::DocumentEditor(QWidget *parent) : QsciScintilla(parent)
{
    setUtf8(true);
    setEolMode(QsciScintilla::EolUnix);
    setEolVisibility(false);

    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(std::max(font.pointSize(), 10));
    setFont(font);
    setMarginsFont(font);

    // Line numbers, wide enough for six digits.
    setMarginType(0, QsciScintilla::NumberMargin);
    setMarginLineNumbers(0, true);
    setMarginWidth(0, QStringLiteral("0000000"));
    setMarginWidth(1, 0);

    setTabWidth(4);
    setIndentationsUseTabs(false);
    setAutoIndent(true);
    setBraceMatching(QsciScintilla::SloppyBraceMatch);
    setCaretLineVisible(true);
    setCaretLineBackgroundColor(QColor(0xf4, 0xf4, 0xfa));
    // Pasted text takes the document's own line breaks.
    SendScintilla(SCI_SETPASTECONVERTENDINGS, 1L);
}

void DocumentEditor::loadText(QByteArrayView text)
{
    {
        UndoCollectionOff off(*this);
        SendScintilla(SCI_CLEARALL);
        // APPENDTEXT takes a length, so NUL bytes come through.
        if (!text.isEmpty())
            SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(text.size()), text.data());
    }
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETSAVEPOINT);
    SendScintilla(SCI_GOTOPOS, 0L);
}

QByteArray DocumentEditor::textBytes() const
{
    auto *self = const_cast<DocumentEditor *>(this);
    const long length = self->SendScintilla(SCI_GETLENGTH);
    const auto *ptr = reinterpret_cast<const char *>(self->SendScintilla(SCI_GETCHARACTERPOINTER));
    return QByteArray(ptr, length);
}

int DocumentEditor::documentLineCount() const
{
    auto *self = const_cast<DocumentEditor *>(this);
    if (self->SendScintilla(SCI_GETLENGTH) == 0)
        return 0;
    return int(self->SendScintilla(SCI_GETLINECOUNT));
}

void DocumentEditor::insertLineWithoutUndo(int index, QByteArrayView line)
{
    const int count = documentLineCount();
    if (index < 0 || index > count)
        throw docs::CommandError(QStringLiteral("Invalid stringlist index %1").arg(index));
    const bool wasModified = isDocumentModified();
    QByteArray bytes;
    long pos = 0;
    if (count == 0) {
        bytes = line.toByteArray();
    } else if (index == count) {
        pos = SendScintilla(SCI_GETLENGTH);
        bytes = '\n' + line.toByteArray();
    } else {
        pos = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(index));
        bytes = line.toByteArray() + '\n';
    }
    {
        UndoCollectionOff off(*this);
        SendScintilla(SCI_INSERTTEXT, static_cast<unsigned long>(pos), bytes.constData());
    }
    // An undo history that does not know of the inserted text would corrupt the text when replayed.
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    if (!wasModified)
        SendScintilla(SCI_SETSAVEPOINT);
}

int DocumentEditor::caretLine() const
{
    auto *self = const_cast<DocumentEditor *>(this);
    const long pos = self->SendScintilla(SCI_GETCURRENTPOS);
    return int(self->SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos))) + 1;
}

int DocumentEditor::caretColumn() const
{
    auto *self = const_cast<DocumentEditor *>(this);
    const long pos = self->SendScintilla(SCI_GETCURRENTPOS);
    return int(self->SendScintilla(SCI_GETCOLUMN, static_cast<unsigned long>(pos))) + 1;
}

void DocumentEditor::setCaretLineColumn(int line, int column)
{
    const long lines = SendScintilla(SCI_GETLINECOUNT);
    const long l = std::clamp<long>(line - 1, 0, lines - 1);
    const long pos = SendScintilla(SCI_FINDCOLUMN, static_cast<unsigned long>(l), static_cast<long>(std::max(column - 1, 0)));
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(pos));
    SendScintilla(SCI_CHOOSECARETX);
}

bool DocumentEditor::isDocumentModified() const
{
    return const_cast<DocumentEditor *>(this)->SendScintilla(SCI_GETMODIFY) != 0;
}

void DocumentEditor::markSaved()
{
    SendScintilla(SCI_SETSAVEPOINT);
}

void DocumentEditor::setPlainHighlighter()
{
    setLexer(nullptr);
    m_plain = true;
}

}  // namespace qf::editor
