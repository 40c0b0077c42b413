/*
 * Wraps the component's loader for one document: construction obtains it, add() feeds it, and then
 * either take() hands the document on or the destructor releases it, with a null m_loader marking
 * the handover.
 */
#include "ScintillaLoader.h"

#include <Qsci/qsciscintillabase.h>

#include <algorithm>
#include <new>

namespace qf::editor {

ScintillaLoader::ScintillaLoader(QsciScintillaBase &editor, qint64 sizeHint)
{
    m_loader = reinterpret_cast<ILoader *>(editor.SendScintilla(
        QsciScintillaBase::SCI_CREATELOADER, static_cast<unsigned long>(std::max<qint64>(sizeHint, 0)), 0L));
    if (!m_loader)
        throw std::bad_alloc();
    // The loader is the new document itself, empty for now.
    m_document = m_loader->ConvertToDocument();
}

ScintillaLoader::~ScintillaLoader()
{
    if (m_loader)
        m_loader->Release();
}

void ScintillaLoader::add(QByteArrayView piece)
{
    if (piece.isEmpty())
        return;
    if (m_loader->AddData(piece.data(), piece.size()) != QsciScintillaBase::SC_STATUS_OK)
        throw std::bad_alloc();
}

void *ScintillaLoader::take()
{
    // Forgetting the loader keeps the destructor from releasing what the caller now owns; add()
    // must not be called after this.
    m_loader = nullptr;
    return m_document;
}

}  // namespace qf::editor
