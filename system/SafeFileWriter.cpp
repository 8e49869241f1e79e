/*
 * Forwards each call to a single strategy, which PlanSave picks for the target at construction,
 * before any byte is written.
 */
#include "SafeFileWriter.h"

#include "SaveStrategy.h"

SafeFileWriter::SafeFileWriter(const SaveTarget &target) : strategy_(PlanSave(target)) {}

SafeFileWriter::~SafeFileWriter() = default;

void SafeFileWriter::Write(std::string_view bytes)
{
    strategy_->Write(bytes);
}

// A strategy may run pump while its slow work, such as flushing, goes on.
void SafeFileWriter::Commit(const Pump &pump)
{
    strategy_->Finish(pump);
}

int SafeFileWriter::NewFileDescriptor() const
{
    return strategy_->NewFileDescriptor();
}

int SafeFileWriter::FolderDescriptor() const
{
    return strategy_->FolderDescriptor();
}

void SafeFileWriter::CommitFlushedByCaller()
{
    strategy_->FinishFlushedByCaller();
}
