#pragma once
// Folding for page, style sheet and XML editors: the fold margin, and fold levels computed by the
// editor's lexer as it colours (elements, script blocks' braces, CSS rules). Above a size the levels
// are not computed at all, so the largest documents open and scroll as fast as without folding; the
// caller tells the user when that happens.

class QsciScintilla;

namespace qf::markup {

enum class FoldingState { On, Off, TooLarge };

// Documents larger than this (bytes) get no fold levels.
inline constexpr long kFoldingSizeLimit = 16L * 1024 * 1024;

// Shows the fold margin and computes fold levels when `wanted` and the document is at most `sizeLimit`
// bytes; otherwise hides the margin and stops computing levels. Returns what it did.
FoldingState setFolding(QsciScintilla &editor, bool wanted, long sizeLimit = kFoldingSizeLimit);

// Folds (`fold` true) or unfolds every fold of the document.
void foldAll(QsciScintilla &editor, bool fold);

}  // namespace qf::markup
