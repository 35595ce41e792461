// Where loaders and data checks put the problems they find. At start-up the game stops at the
// first one; a data check (fortmerge --check-data) keeps going and lists them all. Every
// problem is one line "FILE: FIELD: problem".
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/data/json_reader.h"

namespace engine {

class DataReport {
  public:
    enum class Mode { FirstError, Collect };

    explicit DataReport(Mode mode = Mode::FirstError) : mode_(mode) {}

    bool Collecting() const { return mode_ == Mode::Collect; }
    // Records a problem. True when the caller should go on past it (collecting).
    bool Add(std::string line) {
        if (!line.empty()) lines_.push_back(std::move(line));
        return Collecting();
    }
    bool Add(std::string_view file, std::string_view field, std::string_view problem) {
        return Add(DataError::Format(file, field, problem));
    }
    // A first-error report that has its error: nothing more is to be loaded.
    bool Stopped() const { return !Collecting() && !lines_.empty(); }
    bool Ok() const { return lines_.empty(); }
    const std::vector<std::string>& Lines() const { return lines_; }
    const std::string& First() const {
        static const std::string kNone;
        return lines_.empty() ? kNone : lines_.front();
    }

  private:
    Mode mode_;
    std::vector<std::string> lines_;
};

}  // namespace engine
