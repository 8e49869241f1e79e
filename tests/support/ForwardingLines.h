#pragma once

#include "LineBuffer.h"
#include "LineList.h"

// A line buffer that only forwards to a LineList, so that a run over it takes the general
// path through the LineBuffer interface instead of the list's own.
class ForwardingLines : public LineBuffer
{
public:
    explicit ForwardingLines(LineList &list) : list_(list) {}
    std::size_t Count() const override { return list_.Count(); }
    std::u16string_view Get(std::size_t index) override { return list_.Get(index); }
    void Put(std::size_t index, std::u16string_view text) override { list_.Put(index, text); }
    void Delete(std::size_t index) override { list_.Delete(index); }
    std::u16string Text() const override { return list_.Text(); }
    void LoadFromFile(const std::string &name) override { list_.LoadFromFile(name); }
    void SaveToFile(const std::string &name) override { list_.SaveToFile(name); }

private:
    LineList &list_;
};
