// The home screen's recent matches: a pop-up listing the matches the window recorded, newest
// first, each row with its level, result, date and length; pressing a row watches its replay.
// What is listed and how a replay is watched come from outside (the executable keeps the
// files); without them the list says there is nothing to watch.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace game {

struct RecentMatch {
    std::string path;
    int level = 0;           // index, shown from 1
    std::string result;      // "win", "fail", "left" or "unfinished"
    int64_t recordedAt = 0;  // seconds since 1970, UTC
    double seconds = 0.0;    // game time
};

class RecentMatchesPanel : public engine::Component {
  public:
    struct Row {
        engine::Ref<engine::GameObject> root;
        engine::Ref<engine::Button> button;
        engine::Ref<engine::Text> level, result, date, length;
    };
    std::vector<Row> rows;  // as many as can be listed
    engine::Ref<engine::Text> emptyText;
    engine::Ref<engine::Button> openButton, closeButton;
    engine::Ref<engine::Transform> popupCard;
    // Grows with the rows shown, inside its scroll view.
    engine::Ref<engine::RectTransform> content;
    float rowPitch = 140.0f;
    float contentPadding = 20.0f;
    std::function<std::vector<RecentMatch>()> source;
    // False when that replay cannot be played: its row says so.
    std::function<bool(const std::string& path)> watch;

    void Start() override;
    void Update() override;

    // Reads the list again and shows it.
    void Open();
    void Close();
    bool isOpen() const { return gameObject().activeSelf(); }
    // The matches the rows show now.
    const std::vector<RecentMatch>& shown() const { return shown_; }

    // "Victory", "Defeat", "Left", "Unfinished".
    static std::string ResultText(const std::string& result);
    // Game time as "m:ss" ("1:05:09" past an hour).
    static std::string LengthText(double seconds);
    // Local date and time, "2024-05-03 14:22".
    static std::string DateText(int64_t secondsSince1970);

  private:
    void Bind();
    void Refresh();
    bool bound_ = false;
    std::vector<RecentMatch> shown_;
};

}  // namespace game
