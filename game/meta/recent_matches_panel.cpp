/*
 * Lists recent matches in a fixed set of rows. Open binds the buttons, has Refresh pull the
 * matches from source into shown_, and then shows the panel. Row i stands for shown_[i], and its
 * button hands that match's path to watch.
 */
#include "game/meta/recent_matches_panel.h"

#include <cmath>
#include <ctime>

#include "engine/input/input.h"
#include "game/meta/popup_card.h"

namespace game {

std::string RecentMatchesPanel::ResultText(const std::string& result) {
    if (result == "win") return "Victory";
    if (result == "fail") return "Defeat";
    if (result == "left") return "Left";
    return "Unfinished";
}

std::string RecentMatchesPanel::LengthText(double seconds) {
    // Negative, infinite or NaN lengths count as 0 and read "0:00"; fractions are cut off, not
    // rounded.
    const long long total =
        std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(seconds) : 0;
    // 3725 seconds gives 1, 2 and 5, shown as "1:02:05"; 65 seconds gives "1:05".
    const long long h = total / 3600, m = (total / 60) % 60, s = total % 60;
    char buf[32];
    if (h > 0)
        std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", h, m, s);
    else
        std::snprintf(buf, sizeof buf, "%lld:%02lld", m, s);
    return buf;
}

std::string RecentMatchesPanel::DateText(int64_t secondsSince1970) {
    const std::time_t t = static_cast<std::time_t>(secondsSince1970);
    std::tm tm{};
    // A time that cannot be converted gives an empty label.
    if (!localtime_r(&t, &tm)) return "";
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &tm);
    return buf;
}

void RecentMatchesPanel::Bind() {
    if (bound_) return;
    bound_ = true;
    engine::Ref<RecentMatchesPanel> self(this);
    // openButton is bound by whoever builds the panel: a closed panel runs nothing.
    if (auto* b = closeButton.Get())
        b->onClick.AddListener([self] {
            if (self) self->Close();
        });
    for (size_t i = 0; i < rows.size(); ++i)
        if (auto* b = rows[i].button.Get())
            b->onClick.AddListener([self, i] {
                // The index is checked at press time because shown_ may have changed since the
                // button was bound.
                if (!self || i >= self->shown_.size() || !self->watch) return;
                if (self->watch(self->shown_[i].path)) return;
                // Reached when watch reports failure. The row stays marked and disabled until the
                // next Refresh rewrites its text and button.
                const Row& row = self->rows[i];
                if (auto* t = row.result.Get()) t->SetText("Cannot play");
                if (auto* b = row.button.Get()) b->interactable = false;
            });
}

void RecentMatchesPanel::Start() {
    Bind();
}

void RecentMatchesPanel::Update() {
    const engine::InputSystem* input = engine::InputSystem::Current();
    if (isOpen() && input && input->GetKeyDown(engine::Key::Escape)) Close();
}

void RecentMatchesPanel::Refresh() {
    shown_ = source ? source() : std::vector<RecentMatch>{};
    // Matches beyond the number of rows are dropped from the end, so source should put the ones
    // that matter first.
    if (shown_.size() > rows.size()) shown_.resize(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        engine::GameObject* root = row.root.Get();
        if (!root) continue;
        const bool used = i < shown_.size();
        root->SetActive(used);
        if (!used) continue;
        const RecentMatch& m = shown_[i];
        // Levels are stored from 0 and shown from 1.
        if (auto* t = row.level.Get()) t->SetText("Level " + std::to_string(m.level + 1));
        if (auto* t = row.result.Get()) {
            t->SetText(ResultText(m.result));
            // On the rows' parchment.
            t->color = m.result == "win"    ? glm::vec4(0.1f, 0.5f, 0.12f, 1.0f)
                       : m.result == "fail" ? glm::vec4(0.72f, 0.12f, 0.08f, 1.0f)
                                            : glm::vec4(0.36f, 0.3f, 0.3f, 1.0f);
        }
        if (auto* t = row.date.Get()) t->SetText(DateText(m.recordedAt));
        if (auto* t = row.length.Get()) t->SetText(LengthText(m.seconds));
        if (auto* b = row.button.Get()) b->interactable = static_cast<bool>(watch);
    }
    if (auto* t = emptyText.Get()) t->gameObject().SetActive(shown_.empty());
    if (auto* c = content.Get()) {
        // Padding above and below plus one pitch per match: padding 10, pitch 60 and three matches
        // give 200.
        c->sizeDelta.y = contentPadding * 2.0f + rowPitch * static_cast<float>(shown_.size());
        // Resets the vertical offset left from an earlier scroll and keeps x.
        c->SetAnchoredPosition({c->anchoredPosition().x, 0.0f});
    }
}

void RecentMatchesPanel::Open() {
    // Start may not have run yet on a panel that has been inactive, so binding happens here too;
    // bound_ makes the later call harmless.
    Bind();
    Refresh();
    ShowPopupCard(gameObject(), popupCard.Get());
}

void RecentMatchesPanel::Close() {
    HidePopupCard(gameObject());
}

}  // namespace game
