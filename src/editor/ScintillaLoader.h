#pragma once
// Builds a new Scintilla document apart from any view, piece by piece, through the component's loader
// interface (SCI_CREATELOADER): no notification per piece and no copy of the whole text.

#include <QByteArrayView>
#include <QtGlobal>

#include <cstddef>

// The component's loader interface, which QScintilla does not install. It is declared here under the
// component's own (global) name and with the same three methods in the same order, so that the object
// SCI_CREATELOADER returns really is of a class derived from this one: a call through a look-alike class of
// another name would be a call on an object of an unrelated type.
class ILoader {
public:
    virtual int Release() = 0;
    virtual int AddData(const char *data, std::ptrdiff_t length) = 0;
    virtual void *ConvertToDocument() = 0;

protected:
    ~ILoader() = default;
};

class QsciScintillaBase;

namespace qf::editor {

class ScintillaLoader {
public:
    // Creates an empty document with room for `sizeHint` bytes (0 when unknown). Throws std::bad_alloc when
    // the component cannot make one.
    ScintillaLoader(QsciScintillaBase &editor, qint64 sizeHint);
    // Without take(), the half-built document is thrown away.
    ~ScintillaLoader();
    ScintillaLoader(const ScintillaLoader &) = delete;
    ScintillaLoader &operator=(const ScintillaLoader &) = delete;

    // The document being built (a Scintilla document pointer), e.g. to give it settings while still empty.
    void *document() const { return m_document; }
    // Appends bytes; throws std::bad_alloc when the component runs out of memory.
    void add(QByteArrayView piece);
    // Hands the finished document over with one reference, which the caller releases.
    void *take();

private:
    ILoader *m_loader = nullptr;
    void *m_document = nullptr;
};

}  // namespace qf::editor
