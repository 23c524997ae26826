/*
 * Turns a tips file into shown text in stages: open() or assign() fills the source, build()
 * settles the encoding and indexes the lines, and text() looks a line up and decodes it. Source,
 * index and decoder describe the same bytes, so they are cleared together before a new file and
 * whenever build() fails or is stopped.
 */
#include "tipsfile.h"

#include <algorithm>
#include <new>

// The index takes its window from the decoder, so m_decoder must stay declared before m_index;
// 50000 units give 4 * 50002 = 200008 bytes.
TipsFile::TipsFile(std::size_t maxUnits, std::uint64_t heldLimit, std::uint64_t sizeLimit)
    : m_decoder(maxUnits)
    , m_heldLimit(heldLimit)
    , m_sizeLimit(sizeLimit)
    , m_index(m_decoder.mostBytes())
{
}

TipsFile::~TipsFile() = default;

void TipsFile::clear()
{
    m_source.clear();
    m_index.clear();
    m_decoder.clear();
}

TipsFile::Outcome TipsFile::read(const std::string &path)
{
    const Outcome opened = open(path);
    return opened.status == Status::Read ? index() : opened;
}

TipsFile::Outcome TipsFile::open(const std::string &path)
{
    clear();
    return m_source.open(path, m_heldLimit, m_sizeLimit);
}

TipsFile::Outcome TipsFile::index(const GoOn &goOn)
{
    return build(ReadChunk, 0, goOn);
}

TipsFile::Outcome TipsFile::assign(std::string_view bytes, std::size_t chunk, unsigned parts)
{
    clear();
    const Outcome taken = m_source.assign(bytes, m_heldLimit);
    return taken.status == Status::Read ? build(std::max<std::size_t>(chunk, 1), parts, {}) : taken;
}

TipsFile::Outcome TipsFile::build(std::size_t chunk, unsigned parts, const GoOn &goOn)
{
    const auto failed = [this](int error) {
        clear();
        return Outcome{Status::Unreadable, readFailure(error)};
    };
    char head[3] = {};
    // A file of under three bytes is asked only for what it has.
    const auto headSize = static_cast<std::size_t>(std::min<std::uint64_t>(m_source.size(), 3));
    int error = 0;
    if (!m_source.fetch(head, headSize, 0, error))
        return failed(error);
    LineIndex::Text text;
    // Must come before layout() and encoding(), which answer from the mark found here.
    text.bom = m_decoder.takeByteOrderMark({head, headSize});
    text.units = m_decoder.layout();
    text.sample = m_decoder.encoding() == Encoding::PerLine;
    try {
        switch (m_index.build(m_source, text, chunk, parts, goOn, error)) {
        case LineIndex::Built::Done:
            break;
        case LineIndex::Built::Unreadable:
            return failed(error);
        case LineIndex::Built::Stopped:
            clear();
            return {Status::Stopped, {}};
        }
        // With a byte order mark no line needs a code page, so none is detected.
        if (text.sample) {
            std::string sample;
            if (!m_index.sample(m_source, sample, error))
                return failed(error);
            m_decoder.detectCodePage(sample);
        }
    } catch (const std::bad_alloc &) {
        clear();
        return {Status::Unreadable, "There is not enough memory to index it."};
    }
    return {Status::Read, {}};
}

std::optional<std::u16string> TipsFile::text(std::uint64_t index) const
{
    // Past the end gives an empty text, while nullopt is kept for bytes that changed.
    if (index >= count())
        return std::u16string();
    // Must outlive the decoding, since the line's bytes may be a view into it.
    std::string buffer;
    const std::optional<LineIndex::Line> line = m_index.line(m_source, index, buffer);
    if (!line)
        return std::nullopt;
    return m_decoder.decode(line->bytes, line->ended);
}
