#pragma once
// Replace all applied to a document editor: every match of a scope replaced in one undo step, with the
// editor's per-change notifications held back wherever the caret is (their cost grows with the number of
// matches). Used by the replace dialog and measured by the replace benchmark.
//
// On a big document the same replacement runs without holding the window (ReplaceAllRun): the matches are
// found in a worker thread and then applied a slice at a time from the event loop, each slice an undo step
// of its own that ReplaceAllSteps holds together for Undo and Redo. Meanwhile the document is read-only, so
// that nothing but the replacement changes it.

#include "DocumentEditor.h"
#include "editing/core/SearchReplace.h"

#include <QObject>
#include <QPointer>

#include <exception>
#include <thread>

namespace qf::editing {

// Replaces every match inside `scope` of the editor's text; returns how many. The text is unchanged and no
// undo step is made when nothing matches. Throws files::CommandError when the regular-expression engine
// gives up on a match.
qsizetype replaceAllInEditor(editor::DocumentEditor &editor, const Finder &finder, const Replacement &replacement,
                             TextRange scope);

// The undo steps of a replace all made in the background, held together. The run leaves one undo step per
// slice, the first and the last holding a marker. Undoing the last marker, by whatever means (the Undo
// command, the editor's own Ctrl+Z, its context menu), goes on undoing the slices' steps a slice of time at
// a time, with the document read-only and the busy pointer shown, down to the first marker; redoing the
// first marker goes on up to the last. So one Undo takes the whole replacement back, and one Redo puts it in
// again, without holding the window.
class ReplaceAllSteps : public QObject {
    Q_OBJECT
public:
    // The editor's keeper, made on first use; a child of the editor.
    static ReplaceAllSteps &of(editor::DocumentEditor &editor);
    static constexpr long kFirstMarker = 0x51f0a110;
    static constexpr long kLastMarker = 0x51f0a111;

    ~ReplaceAllSteps() override;

    bool isGoing() const { return m_going != Going::No; }
    // Completes an undo or redo going on, holding the window as long as that takes.
    void finish();

private:
    explicit ReplaceAllSteps(editor::DocumentEditor &editor);
    void modified(int type, int token);
    // Undoes or redoes steps until the slice's time is up (all of them when `all`).
    void step(bool all);
    void stop();

    enum class Going { No, Undoing, Redoing };
    editor::DocumentEditor &m_editor;
    Going m_going = Going::No;
    bool m_reached = false;  // the marker at the other end was passed
    bool m_wasReadOnly = false;
};

// One replace all in the background. It starts at construction; ended() comes once, from the event loop or
// from within finish(). Destroying it before the end stops it: what was applied stays, and one Undo takes
// it back.
class ReplaceAllRun : public QObject {
    Q_OBJECT
public:
    // How the work is cut up: edits go into the editor in batches of at most `batchEdits` edits spanning at
    // most `batchBytes` (one larger edit goes alone), and a slice goes on with batches for `sliceMs`.
    struct Limits {
        qsizetype batchEdits = 4096;
        qsizetype batchBytes = qsizetype(1) << 20;
        int sliceMs = 20;
    };
    struct Outcome {
        qsizetype count = 0;
        TextRange scope;       // the scope as it is after the replacement
        QString error;         // the search failed (nothing was replaced), or the editor part way
        bool stopped = false;  // the editor went away first: `count` edits were applied
    };

    ReplaceAllRun(editor::DocumentEditor &editor, Finder finder, Replacement replacement, TextRange scope,
                  Limits limits, QObject *parent = nullptr);
    ReplaceAllRun(editor::DocumentEditor &editor, Finder finder, Replacement replacement, TextRange scope,
                  QObject *parent = nullptr)
        : ReplaceAllRun(editor, std::move(finder), std::move(replacement), scope, Limits{}, parent)
    {}
    ~ReplaceAllRun() override;

    editor::DocumentEditor *editor() const { return m_editor; }
    bool isDone() const { return m_done; }
    // How far it has got, 0 to 100: the search counts for the first fifth.
    int percent() const;
    // Completes the replacement now, holding the window as long as that takes; for a command that needs
    // the document as the replacement leaves it.
    void finish();

signals:
    void progressed(int percent);
    void ended(const qf::editing::ReplaceAllRun::Outcome &outcome);

private:
    void searchEnded();
    void applyNextSlice();
    void tellProgress();
    // Takes the search's result; ends the run when there is nothing to apply.
    void startApplying();
    // Applies batches until the slice's time is up (all of them when `all`); false once every edit is in.
    bool applySlice(bool all);
    void end(const QString &error = {}, bool stopped = false);
    // Asks the search to stop and waits for its thread.
    void stopSearch();
    // Closes the run in the editor: the last undo marker when the first is in, and the editor's own
    // read-only state back.
    void giveEditorBack();

    QPointer<editor::DocumentEditor> m_editor;
    Finder m_finder;
    Replacement m_replacement;
    TextRange m_scope;
    Limits m_limits;
    bool m_wasReadOnly = false;

    SearchProgress m_search;
    std::thread m_thread;
    ReplaceEdits m_edits;
    std::exception_ptr m_searchError;
    bool m_searched = false;

    size_t m_next = 0;           // the first edit not yet applied
    qsizetype m_shift = 0;       // how far the applied edits have moved the text after them
    bool m_firstMarked = false;  // the undo markers are in
    bool m_lastMarked = false;
    bool m_done = false;
    int m_lastPercent = -1;
};

}  // namespace qf::editing
