#include "tipdecoder.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucsdet.h>

#include <algorithm>
#include <memory>

namespace {

// What the tip area shows for a UTF-16 unit: control characters as their visible symbols
// (C0 and DEL have pictures of their own, C1 has none), so nothing unseen reaches the layout.
char16_t shown(char16_t u)
{
    if (u < 0x20 && u != u'\t')
        return static_cast<char16_t>(0x2400 + u);
    if (u == 0x7F)
        return 0x2421;
    if (u >= 0x80 && u <= 0x9F)
        return 0xFFFD;
    return u;
}

// Undecodable bytes become U+FFFD in every code page; ICU would give some of them U+001A,
// which would then show as a control picture.
void substituteReplacement(const void *, UConverterToUnicodeArgs *args, const char *, int32_t,
                           UConverterCallbackReason reason, UErrorCode *error)
{
    if (reason > UCNV_IRREGULAR)
        return;
    *error = U_ZERO_ERROR;
    const UChar replacement = 0xFFFD;
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, error);
}

struct ConverterCloser
{
    void operator()(UConverter *c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter openConverter(const char *name, bool stopAtErrors)
{
    UErrorCode status = U_ZERO_ERROR;
    Converter c(ucnv_open(name, &status));
    if (U_FAILURE(status))
        return {};
    if (stopAtErrors)
        ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    else
        ucnv_setToUCallBack(c.get(), substituteReplacement, nullptr, nullptr, nullptr, &status);
    return U_SUCCESS(status) ? std::move(c) : Converter();
}

// Decodes `bytes` into at most `room` units; false when a converter that stops at errors met
// one. `whole`: the bytes end where the line ends, so an unfinished sequence is an error.
// The units go into room for about as many as there are bytes, grown while the converter says
// it has more (it keeps what did not fit for the next call), rather than into the whole of
// `room` at once, which a short line would first have filled with 50,000 zeros.
bool decodeInto(UConverter *c, std::string_view bytes, bool whole, std::size_t room,
                std::u16string &out)
{
    const char *source = bytes.data();
    const char *const sourceEnd = bytes.data() + bytes.size();
    std::size_t written = 0;
    UErrorCode status = U_ZERO_ERROR;
    for (std::size_t size = std::min(room, bytes.size() + 1);; size = std::min(room, 2 * size)) {
        out.resize(size);
        UChar *const start = reinterpret_cast<UChar *>(out.data());
        UChar *target = start + written;
        status = U_ZERO_ERROR;
        ucnv_toUnicode(c, &target, start + size, &source, sourceEnd, nullptr, whole, &status);
        written = static_cast<std::size_t>(target - start);
        if (status != U_BUFFER_OVERFLOW_ERROR || size == room)
            break;
    }
    out.resize(written);
    return U_SUCCESS(status) || status == U_BUFFER_OVERFLOW_ERROR;
}

// The code page of the lines that are not UTF-8, judged by ICU's detector from `sample`.
// Latin-1 and Latin-5 are read as the Windows code pages that extend them.
std::string detectedCodePage(const std::string &sample)
{
    std::string name = "windows-1252";
    if (sample.empty())
        return name;
    UErrorCode status = U_ZERO_ERROR;
    UCharsetDetector *detector = ucsdet_open(&status);
    ucsdet_setText(detector, sample.data(), static_cast<int32_t>(sample.size()), &status);
    int32_t found = 0;
    const UCharsetMatch **matches = ucsdet_detectAll(detector, &found, &status);
    int32_t best = -1;
    for (int32_t i = 0; U_SUCCESS(status) && i < found; ++i) {
        const std::string candidate = ucsdet_getName(matches[i], &status);
        const int32_t confidence = ucsdet_getConfidence(matches[i], &status);
        // A sample that is not UTF-8 is none of the Unicode forms either (only a BOM says
        // UTF-16), and EBCDIC would turn the plain ASCII around it into other letters.
        if (U_FAILURE(status) || candidate.rfind("UTF-", 0) == 0 || candidate.rfind("IBM", 0) == 0)
            continue;
        if (best >= 0 && confidence < best)
            break;
        const bool western = candidate == "ISO-8859-1" || candidate == "windows-1252";
        // Where the detector cannot tell code pages apart, the Western one, as the default.
        if (best < 0 || western)
            name = western ? "windows-1252" : candidate == "ISO-8859-9" ? "windows-1254" : candidate;
        best = confidence;
        if (western)
            break;
    }
    ucsdet_close(detector);
    return openConverter(name.c_str(), false) ? name : "windows-1252";
}

} // namespace

TipDecoder::TipDecoder(std::size_t maxUnits)
    : m_maxUnits(std::max<std::size_t>(maxUnits, 1))
{
}

void TipDecoder::clear()
{
    m_encoding = TipEncoding::PerLine;
    m_codePage.clear();
}

std::size_t TipDecoder::takeByteOrderMark(std::string_view head)
{
    const auto *h = reinterpret_cast<const unsigned char *>(head.data());
    if (head.size() >= 3 && h[0] == 0xEF && h[1] == 0xBB && h[2] == 0xBF) {
        m_encoding = TipEncoding::Utf8Bom;
        return 3;
    }
    if (head.size() >= 2 && h[0] == 0xFF && h[1] == 0xFE) {
        m_encoding = TipEncoding::Utf16LE;
        return 2;
    }
    if (head.size() >= 2 && h[0] == 0xFE && h[1] == 0xFF) {
        m_encoding = TipEncoding::Utf16BE;
        return 2;
    }
    m_encoding = TipEncoding::PerLine;
    return 0;
}

void TipDecoder::detectCodePage(const std::string &sample)
{
    m_codePage = detectedCodePage(sample);
}

tips::UnitLayout TipDecoder::layout() const
{
    switch (m_encoding) {
    case TipEncoding::Utf16LE:
        return {2, false};
    case TipEncoding::Utf16BE:
        return {2, true};
    case TipEncoding::PerLine:
    case TipEncoding::Utf8Bom:
        break;
    }
    return {1, false};
}

std::u16string TipDecoder::convert(std::string_view bytes, bool whole) const
{
    std::u16string out;
    const std::size_t room = m_maxUnits + 1;
    switch (m_encoding) {
    case TipEncoding::Utf8Bom:
        decodeInto(openConverter("UTF-8", false).get(), bytes, whole, room, out);
        break;
    case TipEncoding::Utf16LE:
        decodeInto(openConverter("UTF-16LE", false).get(), bytes, whole, room, out);
        break;
    case TipEncoding::Utf16BE:
        decodeInto(openConverter("UTF-16BE", false).get(), bytes, whole, room, out);
        break;
    case TipEncoding::PerLine:
        // A line that is valid UTF-8 is UTF-8; any other is in the file's code page.
        if (!decodeInto(openConverter("UTF-8", true).get(), bytes, whole, room, out))
            decodeInto(openConverter(m_codePage.c_str(), false).get(), bytes, whole, room, out);
        break;
    }
    return out;
}

std::u16string TipDecoder::decode(std::string_view line, bool ended) const
{
    const std::size_t most = mostBytes();
    const bool whole = ended && line.size() <= most;
    std::u16string out = convert(line.substr(0, most), whole);
    for (char16_t &c : out)
        c = shown(c);
    if (out.size() > m_maxUnits || !whole) {
        std::size_t keep = std::min(out.size(), m_maxUnits);
        if (keep > 0 && keep < out.size() && out[keep - 1] >= 0xD800 && out[keep - 1] <= 0xDBFF)
            --keep; // no half of a pair
        out.resize(keep);
        out += u'\u2026';
    }
    return out;
}
