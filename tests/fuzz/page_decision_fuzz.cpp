// What --from auto decides about arbitrary bytes, and how it makes a page say UTF-8. The first byte picks
// the scope; the rest is the page.
//
// Invariants: a page decided for conversion from an encoding decodes cleanly in it (the converter relies
// on it); rewriting the declarations is idempotent and appends nothing; the <meta charset> insertion lies
// inside the page and leaves it declared, so that it is never inserted twice; the scanners of what is
// left for the user never read past the page (the sanitizers tell).

#include "FuzzCheck.h"
#include "charsets/core/AnyCharset.h"
#include "charsets/core/DeclarationRewrite.h"
#include "charsets/core/ManualChanges.h"
#include "charsets/core/PageCharset.h"
#include "charsets/core/SecondOpinion.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace qf::charsets;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const PageScope scope = data[0] & 1 ? PageScope::AnyEncoding : PageScope::Western;
    const std::string_view page(reinterpret_cast<const char *>(data + 1), size - 1);

    const PageVerdict v = classifyPage(page, scope);
    if (v.action == PageAction::Convert && v.convertFromAny)
        QF_FUZZ_CHECK(decodeAny(*v.convertFromAny, page, 1).clean());
    if (scope == PageScope::Western)
        QF_FUZZ_CHECK(!v.convertFromAny);

    const std::string once = rewriteDeclarationsToUtf8(page, scope);
    QF_FUZZ_CHECK(rewriteDeclarationsToUtf8(once, scope) == once);
    // Nothing is ever appended: a page the rewrite leaves alone up to its end is left whole.
    std::size_t begin = 0;
    while (begin < page.size() && begin < once.size() && page[begin] == once[begin])
        ++begin;
    QF_FUZZ_CHECK(begin == page.size() ? once.size() == page.size() : true);

    if (const std::optional<MetaInsertion> meta = utf8MetaInsertion(once, "page.html")) {
        QF_FUZZ_CHECK(meta->at <= once.size());
        QF_FUZZ_CHECK(meta->text.find(kUtf8MetaText.substr(0, 14)) != std::string::npos);
        std::string declared = once;
        declared.insert(meta->at, meta->text);
        QF_FUZZ_CHECK(declaresPageCharset(declared));
        QF_FUZZ_CHECK(!utf8MetaInsertion(declared, "page.html"));
    }

    std::vector<ManualChange> changes;
    findPhpCharsetHeaders(page, "page.php", changes);
    findServerCharsets(page, ".htaccess", changes);
    for (const IncludeDirective &d : findIncludeDirectives(page))
        (void)includedPath(d, "/site/page.shtml", "/site");
    (void)readsInNaturalLetterCase(page);
    (void)utf8SequencesReadAsText(page);
    return 0;
}
