#pragma once
// The bar above an opened page's text that says what charset the page really is when that is news: a page
// that is not UTF-8 (reopen it decoded, or keep its bytes) or a UTF-8 page whose declaration names a legacy
// charset (correct the declaration in one undo step). It sits in the document's tab page, above the
// editor, and asks nothing modally.

#include "charsets/core/PageCharset.h"
#include "charsets/ui/LegacyOpenCommands.h"
#include "shell/core/Notices.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <string_view>

class QLabel;

namespace qf::docs {
struct Document;
}

namespace qf::charsets {

// What the bar offers for a page, decided from its classification alone.
struct BarOffer {
    enum class Kind { None, Reopen, FixDeclaration };
    Kind kind = Kind::None;
    ReadCharset charset = LegacyCharset::Windows1252;  // Reopen: what to decode with
    QString text;                                      // the sentence the bar shows
    QString declared;                                  // the label the page declares, if any
    // Reopen: the page's bytes are all text in `charset`. When they are not, the bar says so and offers no
    // reopen, which would show replacement characters where those bytes are.
    bool decodes = true;
};
// From a verdict of classifyPage with PageScope::AnyEncoding (a Western one gives the same offers, for
// the three Western charsets only).
BarOffer barOfferFor(const PageVerdict &verdict);
// The same for the page `bytes` (its editor's text), whose decoding in the charset offered is tried.
BarOffer barOfferFor(const PageVerdict &verdict, std::string_view bytes);

// The notice once a document was read again decoded from `charset`: the one its opening gave (its bytes
// are not UTF-8 and will be saved as they are) no longer holds.
QString reopenedNoticeText(const QString &caption, const QString &charset);

class CharsetBar : public QWidget {
public:
    // Built over `document`'s tab page; shows `offer` and acts on `document`, which outlives it (the bar
    // is a child of the tab page). `notices` hears of a reopen.
    CharsetBar(docs::Document &document, const BarOffer &offer, shell::Notices &notices);

private:
    enum class Action { Reopen, FixDeclaration, Dismiss };
    // One function serves every button of the bar.
    void act(Action action);

    docs::Document &m_document;
    BarOffer m_offer;
    shell::Notices &m_notices;
    QLabel *m_label = nullptr;
};

// Classifies the file `document` was opened from and, when there is something to say, puts a bar above its
// editor. Returns the bar, or null when none was needed or the file cannot be read again (the document
// stays as it was opened).
CharsetBar *offerCharsetBar(docs::Document &document, shell::Notices &notices);

}  // namespace qf::charsets
