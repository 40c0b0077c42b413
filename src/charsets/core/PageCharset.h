#pragma once
// What a page really is: its bytes and its own declaration weighed together, and what converting it to
// UTF-8 would do. GUI-free and per page, so the editor can ask it about one file and the converter about
// thousands.

#include "charsets/core/AnyCharset.h"
#include "charsets/core/Declaration.h"
#include "charsets/core/LegacyCharset.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qf::charsets {

enum class PageKind {
    Ascii,        // no byte above 0x7F
    Utf8,         // valid UTF-8 with a byte above 0x7F
    Utf8WithBom,  // the same, starting with a byte-order mark
    Mixed,        // valid UTF-8 sequences beside bytes that are not UTF-8
    Legacy,       // not UTF-8: one of the 8-bit charsets
};
// "ASCII", "UTF-8", "UTF-8 with BOM", "mixed", "legacy".
std::string_view pageKindText(PageKind kind);

enum class PageAction {
    None,        // nothing to change
    Convert,     // decode from `convertFrom` (identity for ASCII) and declare UTF-8
    LeaveAlone,  // converting could do harm: mixed, ambiguous, or a charset we do not convert
};
// "none", "convert", "leave alone".
std::string_view pageActionText(PageAction action);

// What classifyPage weighed as it decided, for the reader to review (--check, --report). Only what the
// decision computed anyway is kept: recording costs the hot path nothing but a few stores.
struct PageEvidence {
    std::optional<WebEncoding> byteOrderMark;  // UTF-8, UTF-16LE or UTF-16BE, when the page starts with one
    // Whether the bytes read right in the declared charset, when that was weighed: they decode cleanly in
    // it into text of its script, or, for the Western charsets, the byte rules below allow it.
    std::optional<bool> declarationFits;
    std::optional<std::string> uchardet;        // uchardet's answer when it was asked ("" for none)
    std::optional<WebEncoding> scriptChecked;   // the decoded text was checked to be of this encoding's script
    bool scriptFits = false;                    // and it was
    std::optional<WebEncoding> decodesCleanly;  // the bytes were found to decode cleanly in this encoding
    // The Western byte rules, when they ran: which of the three charsets the bytes fit, proof of
    // windows-1252 by bytes 0x80-0x9F, and whether the ISO-8859-15 positions (0xA4-0xBE) voted.
    struct Western {
        bool windows1252 = false, iso8859_1 = false, iso8859_15 = false;
        bool certain = false;
        bool weighedLatin9 = false;
    };
    std::optional<Western> western;
    // The charset converted from is the byte-order mark's, or the declaration's and the bytes confirm it.
    bool confirmed = false;
};

struct PageVerdict {
    PageKind kind = PageKind::Ascii;
    std::vector<std::size_t> strayOffsets;      // Mixed: where the first bytes that are not UTF-8 lie
    std::optional<LegacyCharset> bytesCharset;  // Legacy: the charset the bytes alone point to, if one
    std::optional<Declaration> declaration;
    PageAction action = PageAction::None;
    std::optional<LegacyCharset> convertFrom;  // Convert from one of the three
    // Convert from an encoding outside the three (PageScope::AnyEncoding only); convertFrom is then empty.
    std::optional<WebEncoding> convertFromAny;
    // Why, when the reader should know: "declares windows-1252, is UTF-8", "declares utf-8, is
    // windows-1252", "bytes fit windows-1252 and ISO-8859-15 alike", "first invalid byte at offset 12".
    std::string note;
    PageEvidence evidence;
    // The page is converted on detection: a legacy page converted without a byte-order mark or a
    // declaration its bytes confirm (an undeclared page, a declaration overruled, a page read as legacy
    // despite a few UTF-8 sequences). A reader should look at these.
    bool guessed = false;
};

// The evidence a verdict rests on, compactly, for a reader: "<meta charset> windows-1251 fits,
// uchardet windows-1251, Cyrillic text". Empty when the page's kind alone decided (ASCII, UTF-8).
std::string evidenceText(const PageVerdict &verdict);

// Classifies the whole content of one file. Bytes 0x80-0x9F point to windows-1252 (they are unused
// control codes in the ISO charsets); the euro and the Š/š/Œ/œ/Ÿ positions of 0xA4-0xBE, read where
// they make sense in a word or beside a number, point to ISO-8859-15; the declaration settles what the
// bytes leave open, and a page whose bytes and declaration disagree without proof either way is left
// alone. An undeclared page, or one declaring a UTF-8 it is not, also gets uchardet's opinion
// (SecondOpinion.h): it settles a page the ISO-8859-15 positions split on, and a page it reads in a
// charset outside the three whose letters are of another script, or are letters inside words where the
// charset chosen has symbols (Polish, Czech), is left alone. So is a page starting with a UTF-16
// byte-order mark.
//
// With PageScope::AnyEncoding a page can also be converted from any other encoding browsers know, when
// the evidence agrees: a declaration naming it whose bytes decode cleanly and that uchardet does not
// contradict; an undeclared page whose uchardet reading decodes cleanly into text of that encoding's
// script (SecondOpinion.h); a page declaring a Western charset that uchardet reads, with letters inside
// its words, as windows-1250 or ISO-8859-2 ("declares iso-8859-1, is windows-1250"), or as Cyrillic or
// Greek text of the encoding it names; a page in UTF-16 with its byte-order mark. An undeclared page that
// uchardet reads in windows-1250 or ISO-8859-2 with other letters than the Western charset chosen (ř
// where windows-1252 has ø) is left alone: neither reading is sure.
enum class PageScope {
    Western,      // the three Western charsets only: what the editor offers
    AnyEncoding,  // any encoding browsers know: what the converter's --from auto does
};
PageVerdict classifyPage(std::string_view bytes, PageScope scope = PageScope::Western);

// A page whose charset the user settled as `given`: converted from it when its bytes decode cleanly in
// it, left alone otherwise ("does not decode as shift_jis: byte at offset 12 is no character in it").
// A page that is valid UTF-8 with a byte above 0x7F is still UTF-8 (decoding it again would
// double-encode it), a mixed page is still left alone, and a UTF-16 byte-order mark decides over
// `given`. Never guessed; uchardet is not asked.
PageVerdict classifyPageAs(std::string_view bytes, WebEncoding given);

// Making the declarations of a converted page name UTF-8: see DeclarationRewrite.h.

}  // namespace qf::charsets
