/*
 * Carries out each named call by sending messages to the editor component and converting the
 * arguments and results. Nothing is cached here: the text, caret, undo history and list settings
 * live in the component, so an answer holds only until the editor next changes. Positions are
 * passed on unchecked, which leaves keeping them inside the document to the caller. Messages
 * differ in whether they take a range as start and end or as start and length.
 */
#include "editor/EditorText.h"

#include <Qsci/qsciscintillabase.h>

namespace qf::editor {

namespace {

using Sci = QsciScintillaBase;

// Entries hold spaces ("nav a"), so neither the space nor the component's default '?' type marker may split
// them.
constexpr char kListSeparator = '\n';
constexpr char kListTypeSeparator = '\x1e';

// The messages take their first parameter unsigned. A negative position is not caught here but
// wraps to a huge value.
unsigned long at(long pos)
{
    return static_cast<unsigned long>(pos);
}

}  // namespace

long EditorText::length() const
{
    return m_editor.SendScintilla(Sci::SCI_GETLENGTH);
}

long EditorText::lineAt(long pos) const
{
    return m_editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, at(pos));
}

long EditorText::lineStart(long line) const
{
    return m_editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, at(line));
}

long EditorText::lineEnd(long line) const
{
    return m_editor.SendScintilla(Sci::SCI_GETLINEENDPOSITION, at(line));
}

int EditorText::byteAt(long pos) const
{
    // The component returns the byte as a char, which may be signed: 0xC3 can arrive as -61, and
    // the mask turns it back into 195.
    return static_cast<int>(m_editor.SendScintilla(Sci::SCI_GETCHARAT, at(pos)) & 0xff);
}

QByteArrayView EditorText::bytesInPlace(ByteRange range) const
{
    const auto *bytes =
        reinterpret_cast<const char *>(m_editor.SendScintilla(Sci::SCI_GETRANGEPOINTER, at(range.start), range.size()));
    // A null pointer from the component gives an empty view instead of one with a size but no
    // bytes.
    return bytes ? QByteArrayView(bytes, range.size()) : QByteArrayView();
}

std::string EditorText::copyOf(ByteRange range) const
{
    // An empty or reversed range stops here; a negative size cast to size_t would ask for an
    // enormous string.
    if (range.size() <= 0)
        return {};
    // One byte more than the range, since the component ends the copy with a NUL: [3, 8) needs 6
    // bytes, cut back to 5 below.
    std::string bytes(static_cast<std::size_t>(range.size()) + 1, '\0');
    m_editor.SendScintilla(Sci::SCI_GETTEXTRANGE, range.start, range.end, bytes.data());
    bytes.pop_back();  // the terminator the component writes
    return bytes;
}

long EditorText::characterCount(ByteRange range) const
{
    return m_editor.SendScintilla(Sci::SCI_COUNTCHARACTERS, at(range.start), range.end);
}

long EditorText::columnOf(long pos) const
{
    return m_editor.SendScintilla(Sci::SCI_GETCOLUMN, at(pos));
}

long EditorText::positionAtColumn(long line, long column) const
{
    return m_editor.SendScintilla(Sci::SCI_FINDCOLUMN, at(line), column);
}

int EditorText::xOf(long pos) const
{
    return static_cast<int>(m_editor.SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, pos));
}

long EditorText::caret() const
{
    return m_editor.SendScintilla(Sci::SCI_GETCURRENTPOS);
}

ByteRange EditorText::selection() const
{
    return {m_editor.SendScintilla(Sci::SCI_GETSELECTIONSTART), m_editor.SendScintilla(Sci::SCI_GETSELECTIONEND)};
}

int EditorText::selectionCount() const
{
    return static_cast<int>(m_editor.SendScintilla(Sci::SCI_GETSELECTIONS));
}

bool EditorText::selectionEmpty() const
{
    return m_editor.SendScintilla(Sci::SCI_GETSELECTIONEMPTY) != 0;
}

bool EditorText::caretInVirtualSpace() const
{
    // Virtual space is kept per selection, so the main selection's index has to be asked for
    // first.
    const long main = m_editor.SendScintilla(Sci::SCI_GETMAINSELECTION);
    return m_editor.SendScintilla(Sci::SCI_GETSELECTIONNCARETVIRTUALSPACE, main) > 0;
}

void EditorText::moveCaret(long pos)
{
    m_editor.SendScintilla(Sci::SCI_GOTOPOS, at(pos));
}

void EditorText::keepCaretColumn()
{
    m_editor.SendScintilla(Sci::SCI_CHOOSECARETX);
}

void EditorText::insert(long pos, const std::string &bytes)
{
    m_editor.SendScintilla(Sci::SCI_INSERTTEXT, at(pos), bytes.c_str());
}

void EditorText::remove(ByteRange range)
{
    // This message wants a length, not an end: [4, 9) is sent as 4 and 5.
    m_editor.SendScintilla(Sci::SCI_DELETERANGE, at(range.start), range.size());
}

void EditorText::replace(ByteRange range, QByteArrayView bytes)
{
    // The target range is state of the component, so this overwrites one set earlier by other
    // code.
    m_editor.SendScintilla(Sci::SCI_SETTARGETRANGE, at(range.start), range.end);
    m_editor.SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.data());
}

void EditorText::deleteForward()
{
    m_editor.SendScintilla(Sci::SCI_CLEAR);
}

void EditorText::addUndoMarker(long token)
{
    // The flags of 0 leave out UNDO_MAY_COALESCE, which is what keeps the marker a separate step.
    m_editor.SendScintilla(Sci::SCI_ADDUNDOACTION, at(token), 0L);
}

bool EditorText::documentReadOnly() const
{
    return m_editor.SendScintilla(Sci::SCI_GETREADONLY) != 0;
}

void EditorText::setDocumentReadOnly(bool readOnly)
{
    m_editor.SendScintilla(Sci::SCI_SETREADONLY, static_cast<unsigned long>(readOnly));
}

int EditorText::zoom() const
{
    return static_cast<int>(m_editor.SendScintilla(Sci::SCI_GETZOOM));
}

void EditorText::showList(const std::vector<std::string> &entries, long typed, ListOrder order, int maxRows)
{
    QByteArray joined;
    for (const std::string &entry : entries) {
        if (!joined.isEmpty())
            joined.append(kListSeparator);
        joined.append(entry.data(), static_cast<qsizetype>(entry.size()));
    }
    // Set on every show: whoever else shows a list in the same editor (QScintilla's own completion, say)
    // changes them.
    m_editor.SendScintilla(Sci::SCI_AUTOCSETSEPARATOR, static_cast<unsigned long>(kListSeparator));
    m_editor.SendScintilla(Sci::SCI_AUTOCSETTYPESEPARATOR, static_cast<unsigned long>(kListTypeSeparator));
    // Must come before SCI_AUTOCSHOW, which prepares the entries according to the order in force
    // at that moment.
    m_editor.SendScintilla(Sci::SCI_AUTOCSETORDER, static_cast<unsigned long>(order));
    // Otherwise a list with a single match would be inserted at once without being shown.
    m_editor.SendScintilla(Sci::SCI_AUTOCSETCHOOSESINGLE, 0UL);
    m_editor.SendScintilla(Sci::SCI_AUTOCSETFILLUPS, "");
    m_editor.SendScintilla(Sci::SCI_AUTOCSTOPS, "");
    // With 0 the height set by an earlier call stays in force.
    if (maxRows > 0)
        m_editor.SendScintilla(Sci::SCI_AUTOCSETMAXHEIGHT, static_cast<unsigned long>(maxRows));
    m_editor.SendScintilla(Sci::SCI_AUTOCSHOW, at(typed), joined.constData());
}

EditorText::ListOrder EditorText::listOrder() const
{
    return static_cast<ListOrder>(m_editor.SendScintilla(Sci::SCI_AUTOCGETORDER));
}

// The setting stays with the editor and showList doesn't reset it, so it also applies to later
// lists.
void EditorText::setListIgnoresCase(bool ignore)
{
    m_editor.SendScintilla(Sci::SCI_AUTOCSETIGNORECASE, static_cast<unsigned long>(ignore));
}

// The type is a bit mask, so several members can be set together: undoing an insertion arrives as
// a deletion performed by undo, giving textChanged and undone.
EditorText::Modification EditorText::modificationOf(int type)
{
    Modification modification;
    modification.textChanged = type & (Sci::SC_MOD_INSERTTEXT | Sci::SC_MOD_DELETETEXT);
    modification.marker = type & Sci::SC_MOD_CONTAINER;
    modification.undone = type & Sci::SC_PERFORMED_UNDO;
    modification.redone = type & Sci::SC_PERFORMED_REDO;
    return modification;
}

// showList and listOrder cast between the enum and the component's numbers directly, so reordering
// the enumerators must fail to compile.
static_assert(static_cast<int>(EditorText::ListOrder::Presorted) == Sci::SC_ORDER_PRESORTED);
static_assert(static_cast<int>(EditorText::ListOrder::AsGiven) == Sci::SC_ORDER_CUSTOM);
static_assert(static_cast<int>(EditorText::ListOrder::Sorted) == Sci::SC_ORDER_PERFORMSORT);

}  // namespace qf::editor
