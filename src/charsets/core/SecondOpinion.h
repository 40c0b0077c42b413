#pragma once
// A second opinion on a page's charset from Debian's uchardet, a maintained statistical detector, for the
// pages our own byte rules leave open: it knows the non-Latin charsets (Cyrillic, Greek, the East Asian
// ones) that our rules, which only choose among the three legacy charsets, cannot tell from them.

#include "charsets/core/AnyCharset.h"
#include "charsets/core/LegacyCharset.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace qf::charsets {

// The charset uchardet reads `bytes` as, by the name it gives ("WINDOWS-1251", "ISO-8859-1", ...); empty
// when it has no answer. Only the first kUchardetSample bytes are shown to it.
inline constexpr std::size_t kUchardetSample = 1u << 20;
std::string uchardetCharset(std::string_view bytes);

// Whether `charset` (a name iconv knows) reads some byte above 0x7F that `bytes` holds as a letter of
// another script than Latin (Greek, Cyrillic, Hebrew, Arabic, Thai, the East Asian ones), or needs
// several bytes a character: then the page is not written in any of the three legacy charsets. False
// for a name iconv does not know, which proves nothing. Latin charsets such as ISO-8859-2, which
// uchardet names for many short pages, differ from the three only in symbols and rarer Latin letters.
bool readsAsAnotherScript(std::string_view bytes, const std::string &charset);

// Whether `charset` (a name browsers know, such as uchardet's "WINDOWS-1250" or "ISO-8859-2") reads as a
// Latin letter some byte above 0x7F that stands between two letters in `bytes` and that `western` reads
// as a symbol or a control: Polish ą ł ż in windows-1250 are ¹ ³ ¿ in windows-1252, Czech š ž in
// ISO-8859-2 are ¹ ¾. Then converting the page as `western` would garble its words. Symbols alone, such
// as ISO-8859-2's ¤ where ISO-8859-15 has €, prove nothing (uchardet names ISO-8859-2 for many short
// Western pages). False when the name is unknown to browsers; a byte that is no character in it is no letter.
bool readsLettersInsideWords(std::string_view bytes, const std::string &charset, LegacyCharset western);
// readsLettersInsideWords for windows-1250 or ISO-8859-2, in one pass: whether the page could be Polish,
// Czech, ... read wrongly as `western`, before asking uchardet, which is far slower.
bool readsCentralEuropeanLettersInsideWords(std::string_view bytes, LegacyCharset western);

// Whether `utf8`, a page decoded from `encoding`, reads as text of the script that encoding is for: its
// letters beyond ASCII are Cyrillic for the Cyrillic encodings (windows-1251, KOI8-R, ...), Greek for
// windows-1253 and ISO-8859-7, kana and Han for the Japanese ones, Han for the Chinese ones, Hangul and
// Han for EUC-KR, Latin for windows-1250 and ISO-8859-2; punctuation and symbols are neutral. A wrong
// reading shows as letters of another script, characters that are neither letters nor common symbols, an
// ASCII letter glued to a letter of a non-Latin script inside one word ("cafй": a Western page read as
// Cyrillic), or half-width katakana (Chinese double bytes read as Shift_JIS). `strict` also asks for at
// least one letter of the script (and kana for Japanese): what an undeclared page needs before its
// detected encoding is believed. False for the other encodings, whose text is not checked here.
bool textFitsScriptOf(std::string_view utf8, WebEncoding encoding, bool strict);

// Whether the Cyrillic and Greek words of `utf8` are written in the letter case text has: mostly small
// letters, seldom a capital after a small letter inside a word. Reading a page in the wrong one of two
// encodings of the same script (KOI8-R as windows-1251) swaps small and capital letters: "рТЙЧЕФ, НЙТ".
// False when there are too few such words to tell.
bool readsInNaturalLetterCase(std::string_view utf8);

// Whether the valid UTF-8 sequences of `bytes`, a page that also holds bytes that are not UTF-8, read as
// text: most of their letters of one script, few of them characters pages do not hold (combining marks on
// their own, phonetic letters, scripts no web charset is for). A Chinese, Japanese or Cyrillic page in
// its legacy encoding holds byte pairs that happen to be valid UTF-8 and read as a jumble of scripts:
// "й ʤ ż ֮ һ". A UTF-8 page with a few stray legacy bytes reads as its own text.
bool utf8SequencesReadAsText(std::string_view bytes);

// uchardet tells windows-1250 from ISO-8859-2, and windows-1253 from ISO-8859-7, less surely than it tells
// them from the rest: of `encoding` and its sibling, the one that reads the bytes where the two differ as
// more letters (ť rather than », Ά rather than ¶), when its text fits its script; `encoding` when they
// read as many, or for any other encoding.
WebEncoding siblingReadingMoreLetters(std::string_view bytes, WebEncoding encoding);

}  // namespace qf::charsets
