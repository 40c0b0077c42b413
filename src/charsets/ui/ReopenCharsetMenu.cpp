/*
 * Builds the submenu of encodings and carries out the choice made in it. Each item holds its
 * WebEncoding as an integer in its data; triggering it runs one shared command with the item as
 * sender, and the handler turns that integer back into an encoding for the active document.
 * reopenWithCharset then asks about unsaved changes, reads the file and removes the bars last, so
 * a read that throws leaves them in place.
 */
#include "charsets/ui/ReopenCharsetMenu.h"

#include "charsets/core/CharsetCommandIds.h"
#include "charsets/ui/CharsetBar.h"
#include "charsets/ui/LegacyOpenCommands.h"

#include "Document.h"
#include "DocumentEditor.h"
#include "FileCommands.h"
#include "Workspace.h"
#include "shell/core/Translated.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QSet>

namespace qf::charsets {

namespace {

using E = WebEncoding;

// The order within these arrays is the order in the submenu, and it also settles which item gets
// first choice of an access key. They need static storage because kGroups keeps spans into them.
constexpr E kArabic[] = {E::Iso8859_6, E::Windows1256};
constexpr E kBaltic[] = {E::Iso8859_4, E::Iso8859_13, E::Windows1257};
constexpr E kCentralEuropean[] = {E::Iso8859_2, E::Windows1250};
constexpr E kChinese[] = {E::Gbk, E::Gb18030, E::Big5};
constexpr E kCyrillic[] = {E::Ibm866, E::Iso8859_5, E::Koi8R, E::Koi8U, E::Windows1251, E::XMacCyrillic};
constexpr E kGreek[] = {E::Iso8859_7, E::Windows1253};
constexpr E kHebrew[] = {E::Iso8859_8, E::Iso8859_8I, E::Windows1255};
constexpr E kJapanese[] = {E::EucJp, E::Iso2022Jp, E::ShiftJis};
constexpr E kKorean[] = {E::EucKr};
constexpr E kThai[] = {E::Windows874};
constexpr E kTurkish[] = {E::Windows1254};
constexpr E kUnicode[] = {E::Utf16Le, E::Utf16Be};
constexpr E kVietnamese[] = {E::Windows1258};
// ISO-8859-1 has no entry because browsers take that label to mean windows-1252.
constexpr E kWestern[] = {E::Windows1252, E::Iso8859_15, E::Macintosh};
// South European, Nordic, Celtic and South-Eastern European.
constexpr E kOtherLatin[] = {E::Iso8859_3, E::Iso8859_10, E::Iso8859_14, E::Iso8859_16};

// QT_TRANSLATE_NOOP marks the titles for the translators; they are translated where the menu is built.
#define TR(text) QT_TRANSLATE_NOOP("TForm1", text)

// The letters marked with & differ from one another and none is U, which leaves that key to the
// UTF-8 item while the titles are untranslated.
constexpr EncodingGroup kGroups[] = {
    {"ReopenCharsetArabic", TR("&Arabic"), kArabic},
    {"ReopenCharsetBaltic", TR("&Baltic"), kBaltic},
    {"ReopenCharsetCentralEuropean", TR("&Central European"), kCentralEuropean},
    {"ReopenCharsetChinese", TR("C&hinese"), kChinese},
    {"ReopenCharsetCyrillic", TR("C&yrillic"), kCyrillic},
    {"ReopenCharsetGreek", TR("&Greek"), kGreek},
    {"ReopenCharsetHebrew", TR("H&ebrew"), kHebrew},
    {"ReopenCharsetJapanese", TR("&Japanese"), kJapanese},
    {"ReopenCharsetKorean", TR("&Korean"), kKorean},
    {"ReopenCharsetThai", TR("&Thai"), kThai},
    {"ReopenCharsetTurkish", TR("Tu&rkish"), kTurkish},
    {"ReopenCharsetUnicode", TR("U&nicode"), kUnicode},
    {"ReopenCharsetVietnamese", TR("&Vietnamese"), kVietnamese},
    {"ReopenCharsetWestern", TR("&Western"), kWestern},
    {"ReopenCharsetOtherLatin", TR("&Other Latin"), kOtherLatin},
};

#undef TR

QString nameOf(WebEncoding encoding)
{
    const std::string_view name = webEncodingName(encoding);
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// The item for one encoding, shown by its name with the first of its characters that no earlier item of
// the same menu took as its access key.
QAction *addItem(QMenu &menu, WebEncoding encoding, QSet<QChar> &taken)
{
    const QString name = nameOf(encoding);
    QString caption = name;
    // Keys are compared in upper case, so letter case never makes two keys differ. In the Cyrillic
    // menu ibm866 takes I, so iso-8859-5 falls back to S; koi8-r takes K, so koi8-u gets O. A name
    // whose letters and digits are all taken is shown without an access key.
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar key = name[i].toUpper();
        if (name[i].isLetterOrNumber() && !taken.contains(key)) {
            taken.insert(key);
            caption.insert(i, u'&');
            break;
        }
    }
    QAction *action = menu.addAction(caption);
    action->setObjectName(reopenItemName(encoding));
    action->setData(int(encoding));
    return action;
}

void removeBars(docs::Document &document)
{
    if (!document.sheet)
        return;
    // findChildren returns a list of its own, so deleting a bar inside the loop does not disturb
    // the iteration. Only direct children of the sheet are searched, which keeps same-named
    // widgets deeper down out of it.
    for (const char *name : {"CharsetBar", "Utf8SavedBar"})
        for (QWidget *bar : document.sheet->findChildren<QWidget *>(QLatin1String(name), Qt::FindDirectChildrenOnly))
            delete bar;
}

}  // namespace

std::span<const EncodingGroup> reopenEncodingGroups()
{
    return kGroups;
}

QString reopenItemName(WebEncoding encoding)
{
    return QStringLiteral("ReopenAs_") + nameOf(encoding);
}

void reopenWithCharset(docs::Document &document, WebEncoding encoding, docs::FileCommands &files,
                       shell::Dialogs &dialogs, shell::Notices &notices)
{
    if (!document.path)
        return;
    // An unmodified document is reread without a question. Any answer but Yes returns before the
    // text, the caret or the bars are touched.
    if (document.editor->isDocumentModified() &&
        dialogs.question(QCoreApplication::translate("Messages", "%1 has been modified. Reopen it as %2 and lose "
                                                                 "the changes?")
                             .arg(document.caption, nameOf(encoding))) != shell::Dialogs::Button::Yes)
        return;
    if (encoding == WebEncoding::Utf8) {
        // Bytes that are not UTF-8 get the notice an Open gives them.
        files.reloadAsUtf8(document);
        // The success notice depends on what the reload found: if the bytes were not valid UTF-8,
        // this message would contradict the notice already given.
        if (document.validUtf8)
            notices.tell(QCoreApplication::translate("Messages", "%1 was read again as UTF-8.").arg(document.caption));
    } else {
        editor::DocumentEditor &editor = *document.editor;
        // The position has to be taken before the read, which replaces the editor's text. If
        // readCharsetInto throws, nothing below it runs: no notice is sent and the bars stay.
        const int line = editor.caretLine(), column = editor.caretColumn();
        const int firstVisible = editor.firstVisibleLine();
        readCharsetInto(document, encoding, *document.path);
        editor.setCaretLineColumn(line, column);
        editor.setFirstVisibleLine(firstVisible);
        notices.tell(reopenedNoticeText(document.caption, nameOf(encoding)));
    }
    removeBars(document);
}

QMenu *buildReopenCharsetMenu(QWidget *parent, shell::CommandRegistry &registry, docs::Workspace &workspace,
                              docs::FileCommands &files, shell::Dialogs &dialogs, shell::Notices &notices)
{
    registry.add(command::ReopenCharsetClick, [&workspace, &files, &dialogs, &notices](QObject *sender) {
        // The sender tells which encoding was picked, so the command does nothing when it is run
        // without a menu item, or when no document is active.
        const auto *item = qobject_cast<QAction *>(sender);
        docs::Document *document = workspace.activeDocument();
        if (!item || !document)
            return;
        reopenWithCharset(*document, WebEncoding(item->data().toInt()), files, dialogs, notices);
    });
    auto *menu = new QMenu(shell::translated(shell::kWindowContext, "Reopen &with charset"), parent);
    menu->setObjectName(QStringLiteral("ReopenCharset"));
    const auto run = [&registry](QAction *item) { registry.run(command::ReopenCharsetClick, item); };
    // UTF-8 comes first, on its own, with a key none of the groups has.
    QSet<QChar> topKeys;
    // The keys are collected from the translated titles, since a translation may mark other
    // letters. With the titles as written, U is still free and utf-8 gets it; if a translation
    // used U for a group, addItem would move on to T, then F. An & that ends a title marks no
    // letter and is skipped.
    for (const EncodingGroup &group : kGroups) {
        const QString title = shell::translated(shell::kWindowContext, group.title);
        if (const qsizetype amp = title.indexOf(u'&'); amp >= 0 && amp + 1 < title.size())
            topKeys.insert(title[amp + 1].toUpper());
    }
    QAction *utf8 = addItem(*menu, WebEncoding::Utf8, topKeys);
    QObject::connect(utf8, &QAction::triggered, menu, [run, utf8] { run(utf8); });
    menu->addSeparator();
    for (const EncodingGroup &group : kGroups) {
        QMenu *sub = menu->addMenu(shell::translated(shell::kWindowContext, group.title));
        sub->setObjectName(QLatin1String(group.name));
        // Access keys need to differ only within one open menu, so each submenu starts with an
        // empty set.
        QSet<QChar> taken;
        for (const WebEncoding encoding : group.encodings) {
            QAction *item = addItem(*sub, encoding, taken);
            QObject::connect(item, &QAction::triggered, sub, [run, item] { run(item); });
        }
    }
    // Only a document read from a file can be read again.
    if (auto *fileMenu = qobject_cast<QMenu *>(parent))
        QObject::connect(fileMenu, &QMenu::aboutToShow, menu, [menu, &workspace] {
            // The state is worked out each time the File menu opens, because the active document
            // can change between openings. With a parent that is not a QMenu there is no such
            // update, and reopenWithCharset's own path check still makes the command do nothing.
            const docs::Document *document = workspace.activeDocument();
            menu->menuAction()->setEnabled(document && document->path);
        });
    return menu;
}

}  // namespace qf::charsets
