#pragma once
// The per-page report of a run, as CSV or JSON, for spreadsheets and scripts.

#include "charsets/core/Conversion.h"

#include <string>

namespace qf::charsets {

enum class ReportFormat { Csv, Json };

// CSV: a header line "path,kind,declares,action,outcome,note,evidence,guessed", then one line per page
// (guessed is "yes" or "no"); fields holding a comma, a quote or a line break are quoted, quotes doubled.
// JSON: {"pages": [{"path": ..., ..., "guessed": true}], "counts": {...}}; a byte of a name that is not
// UTF-8 is written as the text \xNN.
std::string reportText(const ConversionSummary &summary, ReportFormat format);

// How many recorded decisions are guesses to review (PageRecord::guessed).
std::size_t guessedCount(const ConversionSummary &summary);

// The "what a conversion would do" of a page as the check lists it: its action ("convert from
// windows-1252", "leave alone", "none"), or "fails" for a page that could not be read.
std::string_view whatConversionDoes(const PageRecord &page);

}  // namespace qf::charsets
