#include "editing/ui/EditorReplace.h"

#include "DocumentEditor.h"
#include "editor/EditGuards.h"
#include "editor/EditorText.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>

namespace qf::editing {

namespace {

using editor::DocumentEditor;
using editor::EditorText;

// Matches closer together than this on average are replaced as one span from the first to the last: one
// edit per match costs far more time once they are many, while the span's undo copy (its old and new bytes)
// stays within a few kilobytes per match. Sparser matches are replaced one by one, so that the undo history
// keeps only the bytes that changed.
constexpr qsizetype kSpanBytesPerMatch = 1024;

void replaceRange(DocumentEditor &editor, TextRange range, QByteArrayView bytes)
{
    EditorText(editor).replace({range.start, range.end}, bytes);
}

// Applies edits [first, last) to the editor, whose text after the edits before `first` lies `shift` bytes
// from where the search found it; returns the shift after `last`.
qsizetype applyEdits(DocumentEditor &editor, const ReplaceEdits &edits, size_t first, size_t last, qsizetype shift)
{
    const auto begin = edits.edits.begin() + qsizetype(first);
    const auto end = edits.edits.begin() + qsizetype(last);
    const TextRange span{begin->range.start + shift, (end - 1)->range.end + shift};
    if (span.end - span.start < qsizetype(last - first) * kSpanBytesPerMatch) {
        // Built before the edit from the span in the editor's buffer, which moves once the text changes.
        // Only the span is asked for: the whole text in one piece would move the buffer's gap to its end,
        // a copy of everything after the span for each batch of a replacement cut into batches.
        const char *spanText = EditorText(editor).bytesInPlace({span.start, span.end}).data();
        QByteArray bytes;
        bytes.reserve(span.end - span.start + edits.bytes.size());
        qsizetype at = span.start;
        for (auto it = begin; it != end; ++it) {
            bytes.append(spanText + (at - span.start), it->range.start + shift - at);
            bytes.append(edits.newBytes(*it));
            at = it->range.end + shift;
        }
        replaceRange(editor, span, bytes);
        return shift + bytes.size() - (span.end - span.start);
    }
    for (auto it = begin; it != end; ++it) {
        replaceRange(editor, {it->range.start + shift, it->range.end + shift}, edits.newBytes(*it));
        shift += it->length - (it->range.end - it->range.start);
    }
    return shift;
}

// An undo step of its own that changes no text and holds `token` (without UNDO_MAY_COALESCE: never merged
// with the steps around it).
void addMarker(DocumentEditor &editor, long token)
{
    EditorText(editor).addUndoMarker(token);
}

// How long one slice of an undo or redo of a background replace all may hold the window.
constexpr int kStepSliceMs = 20;

QString messageOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

}  // namespace

qsizetype replaceAllInEditor(DocumentEditor &editor, const Finder &finder, const Replacement &replacement,
                             TextRange scope)
{
    const ReplaceEdits edits = replaceAllEdits(finder, replacement, editor.textView(), scope);
    if (edits.edits.empty())
        return 0;
    editor.withQuietEdits(
        [&] {
            const editor::UndoStep step(editor);
            applyEdits(editor, edits, 0, edits.edits.size(), 0);
        },
        editor::QuietEdits::When::Always);
    return edits.count();
}

ReplaceAllSteps &ReplaceAllSteps::of(DocumentEditor &editor)
{
    if (auto *steps = editor.findChild<ReplaceAllSteps *>(QString(), Qt::FindDirectChildrenOnly))
        return *steps;
    return *new ReplaceAllSteps(editor);
}

ReplaceAllSteps::ReplaceAllSteps(DocumentEditor &editor) : QObject(&editor), m_editor(editor)
{
    connect(&editor, &DocumentEditor::SCN_MODIFIED, this,
            [this](int, int type, const char *, int, int, int, int, int, int token) { modified(type, token); });
}

ReplaceAllSteps::~ReplaceAllSteps()
{
    if (m_going != Going::No)
        QGuiApplication::restoreOverrideCursor();
}

void ReplaceAllSteps::modified(int type, int token)
{
    const EditorText::Modification modification = EditorText::modificationOf(type);
    if (!modification.marker)
        return;
    const bool undone = modification.undone;
    const bool redone = modification.redone;
    if (m_going == Going::No) {
        // Inside the component's undo or redo of the marker: the rest follows from the event loop.
        if ((undone && token == kLastMarker) || (redone && token == kFirstMarker)) {
            m_going = undone ? Going::Undoing : Going::Redoing;
            m_reached = false;
            EditorText text(m_editor);
            m_wasReadOnly = text.documentReadOnly();
            text.setDocumentReadOnly(true);
            QGuiApplication::setOverrideCursor(Qt::BusyCursor);
            QTimer::singleShot(0, this, [this] { step(false); });
        }
        return;
    }
    if ((m_going == Going::Undoing && undone && token == kFirstMarker) ||
        (m_going == Going::Redoing && redone && token == kLastMarker))
        m_reached = true;
}

void ReplaceAllSteps::step(bool all)
{
    if (m_going == Going::No)
        return;
    const bool undoing = m_going == Going::Undoing;
    QElapsedTimer clock;
    clock.start();
    EditorText text(m_editor);
    text.setDocumentReadOnly(false);
    m_editor.withQuietEdits(
        [&] {
            while (!m_reached && (all || clock.elapsed() < kStepSliceMs)) {
                // A history cut short (the undo buffer emptied, say) ends it where it is.
                if (!(undoing ? m_editor.isUndoAvailable() : m_editor.isRedoAvailable())) {
                    m_reached = true;
                    break;
                }
                if (undoing)
                    m_editor.undo();
                else
                    m_editor.redo();
            }
        },
        editor::QuietEdits::When::Always);
    if (m_reached) {
        stop();
        return;
    }
    text.setDocumentReadOnly(true);
    QTimer::singleShot(0, this, [this] { step(false); });
}

void ReplaceAllSteps::stop()
{
    m_going = Going::No;
    EditorText(m_editor).setDocumentReadOnly(m_wasReadOnly);
    QGuiApplication::restoreOverrideCursor();
}

void ReplaceAllSteps::finish()
{
    step(true);
}

ReplaceAllRun::ReplaceAllRun(DocumentEditor &editor, Finder finder, Replacement replacement, TextRange scope,
                             Limits limits, QObject *parent)
    : QObject(parent),
      m_editor(&editor),
      m_finder(std::move(finder)),
      m_replacement(std::move(replacement)),
      m_scope(scope),
      m_limits(limits)
{
    // The worker reads the editor's buffer in place. Handing out the pointer puts the buffer's gap at its
    // end, and while the document is read-only nothing moves it again.
    const QByteArrayView text = editor.textView();
    EditorText held(editor);
    m_wasReadOnly = held.documentReadOnly();
    held.setDocumentReadOnly(true);
    m_search.reached.store(scope.start);
    connect(&editor, &DocumentEditor::aboutToBeDestroyed, this, [this] {
        stopSearch();
        end({}, true);
    });
    // The search tells how far it has got now and then; the slices tell it after each one.
    auto *tick = new QTimer(this);
    connect(tick, &QTimer::timeout, this, [this, tick] {
        if (m_searched || m_done)
            tick->stop();
        else
            tellProgress();
    });
    tick->start(100);
    m_thread = std::thread([this, text] {
        try {
            m_edits = replaceAllEdits(m_finder, m_replacement, text, m_scope, &m_search);
        } catch (...) {
            m_searchError = std::current_exception();
        }
        QMetaObject::invokeMethod(
            this, [this] { searchEnded(); }, Qt::QueuedConnection);
    });
}

ReplaceAllRun::~ReplaceAllRun()
{
    stopSearch();
    if (!m_done)
        giveEditorBack();
}

void ReplaceAllRun::stopSearch()
{
    m_search.stop.store(true);
    if (m_thread.joinable())
        m_thread.join();
}

void ReplaceAllRun::giveEditorBack()
{
    if (!m_editor)
        return;
    if (m_firstMarked && !m_lastMarked) {
        addMarker(*m_editor, ReplaceAllSteps::kLastMarker);
        m_lastMarked = true;
    }
    EditorText(*m_editor).setDocumentReadOnly(m_wasReadOnly);
}

int ReplaceAllRun::percent() const
{
    if (m_done)
        return 100;
    if (!m_searched) {
        const qsizetype size = std::max<qsizetype>(1, m_scope.end - m_scope.start);
        return int(20 * (m_search.reached.load() - m_scope.start) / size);
    }
    return 20 + int(80 * qsizetype(m_next) / std::max<qsizetype>(1, m_edits.count()));
}

void ReplaceAllRun::searchEnded()
{
    if (m_done || m_searched)
        return;
    startApplying();
    if (!m_done)
        QTimer::singleShot(0, this, &ReplaceAllRun::applyNextSlice);
}

void ReplaceAllRun::applyNextSlice()
{
    if (m_done)
        return;
    try {
        if (!applySlice(false)) {
            end();
            return;
        }
    } catch (const std::exception &e) {
        // Out of memory, say: what went in stays, in its undo step, and the error is told.
        end(QString::fromUtf8(e.what()));
        return;
    }
    tellProgress();
    // A timer, not a queued call: the window draws and answers between two slices.
    QTimer::singleShot(0, this, &ReplaceAllRun::applyNextSlice);
}

void ReplaceAllRun::tellProgress()
{
    if (const int p = percent(); p != m_lastPercent) {
        m_lastPercent = p;
        emit progressed(p);
    }
}

void ReplaceAllRun::startApplying()
{
    if (m_thread.joinable())
        m_thread.join();
    m_searched = true;
    if (m_searchError) {
        end(messageOf(m_searchError));
        return;
    }
    if (m_edits.edits.empty()) {
        end();
        return;
    }
    ReplaceAllSteps::of(*m_editor);
}

bool ReplaceAllRun::applySlice(bool all)
{
    if (!m_editor)
        return false;
    const size_t count = m_edits.edits.size();
    QElapsedTimer clock;
    clock.start();
    EditorText text(*m_editor);
    text.setDocumentReadOnly(false);
    // Each slice is an undo step of its own: undone, it costs a fraction of the slice.
    const editor::UndoStep step(*m_editor);
    m_editor->withQuietEdits(
        [&] {
            // At least one batch a slice, however short its time.
            while (m_next < count) {
                const qsizetype start = m_edits.edits[m_next].range.start;
                size_t last = m_next + 1;
                while (last < count && qsizetype(last - m_next) < m_limits.batchEdits &&
                       m_edits.edits[last].range.end - start <= m_limits.batchBytes)
                    ++last;
                m_shift = applyEdits(*m_editor, m_edits, m_next, last, m_shift);
                m_next = last;
                // The markers go inside the first and the last slice's steps, after a change of text: a step
                // of its own holding no text would move the history off its saved point without the
                // component saying so, and the document would not show as modified.
                if (!m_firstMarked) {
                    addMarker(*m_editor, ReplaceAllSteps::kFirstMarker);
                    m_firstMarked = true;
                }
                if (m_next == count) {
                    addMarker(*m_editor, ReplaceAllSteps::kLastMarker);
                    m_lastMarked = true;
                }
                if (!all && clock.elapsed() >= m_limits.sliceMs)
                    break;
            }
        },
        editor::QuietEdits::When::Always);
    text.setDocumentReadOnly(true);
    return m_next < count;
}

void ReplaceAllRun::finish()
{
    if (m_done)
        return;
    if (!m_searched) {
        startApplying();
        if (m_done)
            return;
    }
    try {
        applySlice(true);
    } catch (const std::exception &e) {
        end(QString::fromUtf8(e.what()));
        return;
    }
    end();
}

void ReplaceAllRun::end(const QString &error, bool stopped)
{
    if (m_done)
        return;
    giveEditorBack();
    m_done = true;
    Outcome outcome;
    outcome.count = qsizetype(m_next);
    outcome.scope = {m_scope.start, m_scope.end + m_shift};
    outcome.error = error;
    outcome.stopped = stopped;
    emit ended(outcome);
}

}  // namespace qf::editing
