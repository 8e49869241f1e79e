#pragma once

#include "LayoutCheck.h"
#include "ProgressGauge.h"
#include "Pump.h"
#include "RunOutcome.h"
#include "TextFile.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

class PieceWriter;
class SafeFileWriter;

// Changes a text as loaded before a run goes on with it: a test takes a text out of its file
// or its free room, so that small inputs take the roads big ones do.
using TextReshape = std::function<void(LoadedText &text)>;

// Takes a run's save once its new content is all written, with the count of bytes, to commit
// it later together with other files' saves (see SaveBatch).
using SaveHandOff = std::function<void(std::unique_ptr<SafeFileWriter> save, std::size_t bytes)>;

// One conversion of a file in place: loads it as a text, rewrites every line after the
// first into the line above (see RunShape.h), stepping the gauge and calling pump once per
// line, drops the last line and replaces the file with the result. It chooses the road: a
// single-byte text streams from where it is held (the file itself, or memory) through the
// rewrite workers to the new file without being split into lines; a UTF-16 text is rewritten
// in its line store and saved from there.
class ConversionRun
{
public:
    // The file is shared with other handles as sharing says. Given handOff, a streamed save
    // ends with its content written and handed to it, not yet committed: a file replaced by a
    // new one keeps its old content until the taker commits the save.
    ConversionRun(const std::string &fileName, ProgressGauge &gauge, Pump pump,
                  FileSharing sharing = FileSharing::Guarded, SaveHandOff handOff = {});
    ~ConversionRun();
    ConversionRun(const ConversionRun &) = delete;
    ConversionRun &operator=(const ConversionRun &) = delete;

    // Loads the file, at most capacity characters, and hands the text to reshape, if any.
    // Throws the load's failure; the run then has nothing to show.
    void Load(std::size_t capacity, const TextReshape &reshape = {});

    // Load and RewriteAndSave in one pass over the file, for a gauge that follows bytes.
    // OpenForOnePass opens a text that can be read where it is wanted, as Load does (its
    // errors too), and returns false, nothing loaded, for any other. StreamInOnePass then
    // rewrites it and writes it to the new file as it is read, counting it meanwhile; it
    // returns false, with nothing written and nothing loaded, where the counts refuse it (a
    // NUL, a character that needs UTF-16, more than capacity characters): Load and
    // RewriteAndSave then find what they find today, with the same messages.
    bool OpenForOnePass(std::size_t capacity);
    bool StreamInOnePass(std::size_t capacity, RunOutcome &outcome);

    // The starts of the loaded text's first two lines, read from what the load holds (the
    // same open file, for a text read where it is wanted). Throws "Stream read error" where
    // the file no longer holds them.
    LineStarts Starts() const;

    // The rest of the run; never throws, its failure is in the outcome, as the message for
    // the user.
    RunOutcome RewriteAndSave();

private:
    void step();
    void startGauge(std::size_t lines);
    void rewriteInStore(WideText &text, RunOutcome &outcome);
    template <class Text>
    void stream(Text &text, RunOutcome &outcome);
    void streamInOnePass(std::size_t capacity, RunOutcome &outcome);
    void commit(PieceWriter &writer);
    template <class Text>
    void keepConvertedAfterFailedSave(Text &text, RunOutcome &outcome);
    RawBuffer<char> convertedAgain(const NarrowText &text, std::size_t gap);
    RawBuffer<char> convertedAgain(TextInFile &text, std::size_t gap);

    const std::string fileName_;
    const FileSharing sharing_;
    ProgressGauge &gauge_;
    const Pump pump_;
    const SaveHandOff handOff_;
    LoadedText text_;
};
