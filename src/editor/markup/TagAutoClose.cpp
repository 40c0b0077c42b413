#include "markup/TagAutoClose.h"

#include "markup/EditorMarkup.h"

#include <Qsci/qsciscintilla.h>

namespace qf::markup {

namespace {
using Sci = QsciScintillaBase;
constexpr char kObjectName[] = "qf_tag_autoclose";
// Only the text before the caret matters; an element opened further back than this is not completed.
constexpr long kReachBack = 64 * 1024;
}  // namespace

TagAutoClose::TagAutoClose(QsciScintilla &editor) : QObject(&editor), editor_(editor) {
    setObjectName(QLatin1String(kObjectName));
    connect(&editor_, &QsciScintillaBase::SCN_CHARADDED, this, &TagAutoClose::charAdded);
}

TagAutoClose &TagAutoClose::of(QsciScintilla &editor) {
    if (auto *existing = editor.findChild<TagAutoClose *>(QLatin1String(kObjectName), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new TagAutoClose(editor);
}

void TagAutoClose::charAdded(int ch) {
    if (!enabled_ || (ch != '>' && ch != '/'))
        return;
    const auto dialect = dialectOf(editor_);
    if (!dialect || editor_.SendScintilla(Sci::SCI_GETSELECTIONS) != 1)
        return;
    const long caret = editor_.SendScintilla(Sci::SCI_GETCURRENTPOS);
    const EditorSlice slice = sliceAround(editor_, caret, kReachBack, 0);
    const std::size_t at = static_cast<std::size_t>(caret - slice.start);
    if (at > slice.text.size())
        return;

    if (ch == '>') {
        const auto closing = closingTagFor(slice.text, at, *dialect);
        if (!closing)
            return;
        UndoStep step(editor_);
        editor_.SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(caret), closing->c_str());
        return;  // the caret stays between the tags
    }
    if (at < 2 || slice.text[at - 2] != '<')
        return;
    const auto name = innermostOpenElement(slice.text, at - 2, *dialect);
    if (!name)
        return;
    const std::string completion = *name + '>';
    {
        UndoStep step(editor_);
        editor_.SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(caret), completion.c_str());
    }
    editor_.SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(caret + static_cast<long>(completion.size())));
    editor_.SendScintilla(Sci::SCI_CHOOSECARETX);
}

}  // namespace qf::markup
