// Sessions of the headless runner on a throwaway store, with the game's own scenes and hooks (as
// the executable registers them), so a hook that stops building its part fails these tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "engine/core/log.h"
#include "game/runner/session.h"
#include "game/runner/temp_store.h"

namespace game::runner::testing {

class RunnerTest : public ::testing::Test {
  protected:
    engine::LogCapture log;  // keeps the game's lines off stderr
    std::unique_ptr<TempStore> temp;

    void SetUp() override {
        std::string error;
        temp = TempStore::Create(error);
        ASSERT_TRUE(temp) << error;
    }

    SessionConfig Config(uint64_t seed = 7) const {
        SessionConfig c;
        c.dataDir = FORTMERGE_DATA_DIR;
        c.savePath = temp->path();
        c.seed = seed;
        return c;
    }

    // The answers of a whole script, one per line.
    static std::string Run(Session& s, const std::string& script, int* status = nullptr) {
        std::istringstream in(script);
        std::ostringstream out;
        const int st = s.RunScript(in, out);
        if (status) *status = st;
        return out.str();
    }
};

}  // namespace game::runner::testing
