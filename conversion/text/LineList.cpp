#include "LineList.h"

#include "ConvertLine.h"
#include "AnsiCodePage.h"
#include "Exception.h"
#include "FileReader.h"
#include "LineBreaks.h"
#include "PieceWriter.h"
#include "StreamedRewrite.h"
#include "TextEncoding.h"
#include "TextFile.h"
#include "Tuning.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace {

bool HoldsBreakOrNul(std::u16string_view text)
{
    return std::any_of(text.begin(), text.end(),
                       [](char16_t unit) { return unit == u'\r' || unit == u'\n' || unit == u'\0'; });
}

template <class Unit>
std::basic_string<Unit> NormalisedCopy(std::basic_string_view<Unit> text)
{
    std::basic_string<Unit> normal;
    normal.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Unit unit = text[i];
        if (unit == Unit('\r') || unit == Unit('\n')) {
            normal.push_back(Unit('\r'));
            normal.push_back(Unit('\n'));
            if (unit == Unit('\r') && i + 1 < text.size() && text[i + 1] == Unit('\n'))
                ++i;
        } else {
            normal.push_back(unit);
        }
    }
    return normal;
}

template <class Unit>
void AdoptCopy(LineStore<Unit> &store, const std::basic_string<Unit> &text)
{
    RawBuffer<Unit> units;
    units.append(text.data(), text.size());
    store.Adopt(std::move(units), 0);
}

} // namespace

LineList::LineList(std::size_t capacity) : capacity_(capacity)
{}

std::size_t LineList::Count() const
{
    switch (form_) {
    case Form::Narrow:
        return narrow_.Count();
    case Form::Wide:
        return wide_.Count();
    case Form::Whole:
        return whole_.lines;
    case Form::Saved:
        return saved_.lines;
    }
    return 0;
}

void LineList::checkIndex(std::size_t index) const
{
    if (index >= Count())
        throw Exception("List index out of bounds (" + std::to_string(index) + ")");
}

std::u16string_view LineList::Get(std::size_t index)
{
    checkIndex(index);
    split();
    if (form_ == Form::Wide)
        return wide_.Line(index);
    scratch_.clear();
    AnsiCodePage::DecodeAppend(narrow_.Line(index), scratch_);
    return scratch_;
}

void LineList::Put(std::size_t index, std::u16string_view text)
{
    checkIndex(index);
    if (HoldsBreakOrNul(text)) {
        // A text control splits such a line at its breaks and ends it at a U+0000.
        std::u16string whole = Text();
        std::size_t from = 0;
        for (std::size_t i = 0; i < index; ++i)
            from = whole.find(u"\r\n", from) + 2;
        const std::size_t to = std::min(whole.find(u"\r\n", from), whole.size());
        whole.replace(from, to - from, text);
        SetText(whole);
        return;
    }
    split();
    if (form_ == Form::Narrow) {
        std::string narrow;
        if (NarrowExactly(text, narrow)) {
            narrow_.Put(index, narrow);
            return;
        }
        // The line needs UTF-16: hold the whole text that way from now on.
        widen();
    }
    wide_.Put(index, text);
}

void LineList::Delete(std::size_t index)
{
    checkIndex(index);
    split();
    if (form_ == Form::Wide)
        wide_.Delete(index);
    else
        narrow_.Delete(index);
}

std::u16string LineList::Text() const
{
    std::u16string text;
    switch (form_) {
    case Form::Wide:
        text = wide_.Front();
        text += wide_.Back();
        break;
    case Form::Narrow:
        text.reserve(narrow_.Size());
        AnsiCodePage::DecodeAppend(narrow_.Front(), text);
        AnsiCodePage::DecodeAppend(narrow_.Back(), text);
        break;
    case Form::Whole:
        if (whole_.inFile) {
            const RawBuffer<char> bytes = readWhole(0);
            AnsiCodePage::DecodeAppend(std::string_view(bytes.data(), bytes.size()), text);
        } else {
            AnsiCodePage::DecodeAppend(whole_.text, text);
        }
        break;
    case Form::Saved: {
        const RawBuffer<char> bytes = readBack(0);
        AnsiCodePage::DecodeAppend(std::string_view(bytes.data(), bytes.size()), text);
        break;
    }
    }
    return text;
}

void LineList::LoadFromFile(const std::string &fileName)
{
    load(fileName, {});
}

void LineList::LoadForRun(const std::string &fileName, const std::function<void()> &idle)
{
    load(fileName, idle);
}

void LineList::load(const std::string &fileName, const std::function<void()> &idle)
{
    LoadedText text = LoadText(fileName, capacity_, idle);
    if (text.wide) {
        hold(Form::Wide);
        read_ = std::move(text.identity);
        wide_.Adopt(std::move(text.units), text.textStart);
        return;
    }
    // A text without lines is nothing to keep the file open for: a run stops on it, and
    // on Windows the file would stay closed to writers while the list holds it.
    if (text.inFile && text.lines == 0) {
        hold(Form::Narrow);
        return;
    }
    hold(Form::Whole);
    read_ = std::move(text.identity);
    whole_.lines = text.lines;
    whole_.inFile = text.inFile;
    if (text.inFile) {
        whole_.fileStart = text.fileStart;
        whole_.fileUnits = text.fileUnits;
        whole_.file = std::move(text.file);
        return;
    }
    whole_.text = text.Narrow();
    whole_.start = text.textStart;
    // Moving keeps where the bytes are, so the view stays good.
    whole_.copy = std::move(text.narrow);
}

void LineList::SaveToFile(const std::string &fileName)
{
    split();
    if (form_ == Form::Wide)
        SaveText(fileName, wide_.Front(), wide_.Back());
    else
        SaveText(fileName, narrow_.Front(), narrow_.Back());
}

void LineList::SetText(std::u16string_view text)
{
    read_ = FileAsRead();
    text = text.substr(0, text.find(u'\0'));
    const std::u16string normal = NormalisedCopy(text);
    std::string narrow;
    if (NarrowExactly(normal, narrow)) {
        hold(Form::Narrow);
        AdoptCopy(narrow_, narrow);
    } else {
        hold(Form::Wide);
        AdoptCopy(wide_, normal);
    }
}

void LineList::RewriteAndSave(const std::string &fileName, const std::function<void()> &step,
                              const std::function<void()> &idle)
{
    // The file loaded is held until its save, whatever the save's outcome.
    const FileAsRead read = std::exchange(read_, FileAsRead());
    if (form_ == Form::Saved)
        split();
    if (form_ != Form::Wide) {
        rewriteWhole(fileName, read, step, idle);
        return;
    }
    wide_.ShiftRewrite(kConvertLineGrowth, ConvertLineInto<char16_t>, step);
    wide_.Delete(wide_.Count() - 1);
    SaveText(fileName, wide_.Front(), wide_.Back(), idle, read);
}

// A single-byte text goes from where it is held straight to the file, a piece at a time;
// no second copy of the text is made unless the save fails. A text in the file is read,
// rewritten and written by workers; one in memory is rewritten here while the writer's
// thread writes.
void LineList::rewriteWhole(const std::string &fileName, const FileAsRead &read, const std::function<void()> &step,
                            const std::function<void()> &idle)
{
    const bool inFile = form_ == Form::Whole && whole_.inFile;
    const std::string_view held = form_ == Form::Narrow ? narrow_.Whole() : whole_.text;
    const std::size_t length = form_ == Form::Narrow ? held.size() : whole_.Length();
    const std::size_t lines = Count();
    std::optional<PieceWriter> writer(
        std::in_place, fileName, inFile ? PieceWriter::Writing::WhereHandedOn : PieceWriter::Writing::OnItsOwnThread,
        read);
    try {
        if (inFile)
            RewriteLinesAbove(
                whole_.InFile(), [&](RawBuffer<char> &piece) { writer->Write(piece); }, step, kReadPieceBytes, idle);
        else
            RewriteLinesAbove(
                held, [&](RawBuffer<char> &piece) { writer->Write(piece, idle); }, step);
    } catch (const Exception &) {
        // Another program shortened the file during the run: what was read is not its text,
        // so nothing of it is saved or kept.
        narrow_.Clear();
        hold(Form::Narrow);
        throw;
    }
    try {
        // On Windows the file cannot be replaced while the run still has it open.
        if (inFile)
            whole_.file.CloseFile();
        writer->Commit(idle);
    } catch (const Exception &) {
        // A failed save leaves the converted text in the list, as a rewrite line by line does.
        const std::size_t gap = GapFor(length);
        RawBuffer<char> converted;
        converted.resize(gap);
        const auto keep = [&](std::string_view piece) { converted.append(piece.data(), piece.size()); };
        try {
            // Written to by another program since it was read: its text is gone.
            if (inFile && !whole_.file.Unchanged())
                throw ReadError();
            if (inFile) {
                whole_.file.ReopenFile();
                RewriteLinesAbove(
                    whole_.InFile(), keep, [] {}, kReadPieceBytes, idle);
            } else {
                RewriteLinesAbove(
                    held,
                    [&](std::string_view piece) {
                        keep(piece);
                        if (idle)
                            idle();
                    },
                    [] {});
            }
        } catch (const Exception &) {
            // The file went meanwhile: nothing of it is kept.
            converted.resize(gap);
        }
        hold(Form::Narrow);
        narrow_.Adopt(std::move(converted), gap);
        throw;
    }
    const std::size_t written = writer->Written();
    // The writer holds the replaced file open too: closed first, it leaves the last hold on
    // the old pages, and freeing them, to the text's release in the background.
    writer.reset();
    hold(Form::Saved);
    saved_.path = AbsolutePath(fileName);
    saved_.bytes = written;
    saved_.lines = lines > 0 ? lines - 1 : 0;
}

// Drops whatever the other forms hold.
void LineList::hold(Form form)
{
    if (form != Form::Narrow)
        narrow_.Clear();
    if (form != Form::Wide)
        wide_.Clear();
    FileContent::ReleaseInBackground(std::move(whole_.file));
    whole_ = WholeText();
    saved_ = SavedText();
    form_ = form;
}

void LineList::split()
{
    if (form_ == Form::Whole) {
        RawBuffer<char> units;
        std::size_t start = whole_.start;
        if (whole_.inFile) {
            start = GapFor(whole_.Length());
            units = readWhole(start);
        } else {
            units = std::move(whole_.copy);
        }
        hold(Form::Narrow);
        narrow_.Adopt(std::move(units), start);
    } else if (form_ == Form::Saved) {
        const std::size_t gap = GapFor(saved_.bytes);
        RawBuffer<char> units = readBack(gap);
        hold(Form::Narrow);
        narrow_.Adopt(std::move(units), gap);
    }
}

// The saved file's bytes after leading free units. Should another program have changed
// the file since, what it holds is not the list's text: the list is then empty.
RawBuffer<char> LineList::readBack(std::size_t leading) const
{
    RawBuffer<char> bytes;
    try {
        const FileReader reader(saved_.path);
        reader.ReadAll(bytes, leading);
    } catch (const Exception &) {
        bytes.clear();
    }
    const std::size_t length = bytes.size() >= leading ? bytes.size() - leading : 0;
    const BreakCounts counts = CountBreaks(bytes.data() + leading, length);
    if (length != saved_.bytes || counts.nul || !counts.Normalised() || (length > 0 && !counts.endsWithBreak))
        bytes.resize(leading);
    return bytes;
}

RawBuffer<char> LineList::readWhole(std::size_t leading) const
{
    const FileText text = whole_.InFile();
    RawBuffer<char> bytes;
    bytes.resize(leading + text.Length());
    // Bytes are read where they go, at once; UTF-16 units a piece at a time through room.
    const bool inPlace = text.RoomFor(1) == 1;
    const std::size_t piece = inPlace ? text.Length() : kWholePieceBytes;
    RawBuffer<char> room;
    bool same = true;
    try {
        for (std::size_t done = 0, count = 0; same && done < text.Length(); done += count) {
            count = std::min(piece, text.Length() - done);
            char *const target = bytes.data() + leading + done;
            if (inPlace) {
                same = text.Read(done, count, target);
            } else {
                room.resize(text.RoomFor(count));
                same = text.Read(done, count, room.data());
                std::memcpy(target, room.data(), count);
            }
        }
    } catch (const Exception &) {
        same = false;
    }
    // Another program changed the file since the load: its text is gone.
    if (!same)
        bytes.resize(leading);
    return bytes;
}

void LineList::widen()
{
    const std::u16string whole = Text();
    hold(Form::Wide);
    AdoptCopy(wide_, whole);
}
