/*
 * Shows one combatant's state on a small canvas: fill ratio, value label, armour badge, boss
 * marker and perk texts. The InitCanvas overloads all end in Attach, which stores the combatant,
 * sets what stays fixed for it and then runs the two refresh methods. Those read health and armour
 * afresh from the attached combatant on each call, so the canvas keeps no copy and has to be
 * refreshed after a change. A missing or dead combatant hides the bar and badge. Widgets that were
 * not assigned are looked up, or built, on first use.
 */
#include "game/combat/character_canvas.h"

#include <algorithm>

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/combat/character_handler.h"
#include "game/combat/unit_animator.h"
#include "game/content/game_data.h"
#include "game/core/extension_class.h"

namespace game {

namespace {

// Depth first in child order: each child by name, then its own descendants, then the next.
engine::GameObject* FindDescendant(engine::Transform& t, std::string_view name) {
    for (engine::Transform* child : t.children()) {
        if (child->gameObject().name == name) return &child->gameObject();
        if (engine::GameObject* found = FindDescendant(*child, name)) return found;
    }
    return nullptr;
}

// The search starts at the children, so a component on the object itself is passed over. That
// matters for the health bar, whose own image must not be taken for the fill.
template <typename T>
T* FirstInDescendants(engine::GameObject& go) {
    for (engine::Transform* child : go.transform().children())
        if (T* t = child->gameObject().GetComponentInChildren<T>(true)) return t;
    return nullptr;
}

}  // namespace

bool CharacterCanvas::IsBossType(CharacterType type) {
    return type == CharacterType::BossMelee || type == CharacterType::BossArcher ||
           type == CharacterType::MegaBoss || type == CharacterType::MegaBossArcher;
}

// Casts sideways from the component to its damage interface. An empty reference and a component
// without that interface both give null, which the refresh methods treat like a dead combatant.
IDamagable* CharacterCanvas::attachedEntity() const {
    return dynamic_cast<IDamagable*>(attached_.Get());
}

// Fills only references that are still unset, so assigned ones win and repeated calls are cheap.
// The public methods that touch widgets go through here, so they work even before Start has run.
// Order matters: the bar is found first, because the fill, the label and a built badge all hang
// under it.
void CharacterCanvas::EnsureReferences() {
    if (!healthPanel) healthPanel = FindDescendant(transform(), "Slider");
    engine::GameObject* bar = healthPanel.Get();
    if (!fillBarImage && bar) {
        engine::GameObject* fill = FindDescendant(bar->transform(), "Fill");
        engine::Image* img = fill ? fill->GetComponent<engine::Image>() : nullptr;
        // Falls back to the first image below the bar when there is no "Fill" object or it carries
        // no image.
        fillBarImage = img ? img : FirstInDescendants<engine::Image>(*bar);
    }
    if (!HealthText && bar) HealthText = FirstInDescendants<engine::Text>(*bar);
    if (!armourPanel) {
        engine::GameObject* badge = FindDescendant(transform(), "Armour");
        armourPanel = badge ? badge : FindDescendant(transform(), "Armor");
    }
    if (!armourPanel && bar) {
        // A canvas without an authored badge gets one, hidden until there is armour.
        engine::GameObject* badge = engine::CreateObject("Armour", &bar->transform());
        badge->transform().SetParent(&bar->transform(), false);
        auto* rect = badge->AddComponent<engine::RectTransform>();
        // Pins the badge to the middle of the bar's left edge; the offset below then moves it
        // slightly further left.
        rect->anchorMin = rect->anchorMax = rect->pivot = {0.0f, 0.5f};
        rect->SetAnchoredPosition({-3.69f, 0.0f});
        rect->sizeDelta = {6.0f, 6.0f};
        auto* img = badge->AddComponent<engine::Image>();
        // The badge's image is switched off, so of the built badge only the number is drawn.
        img->SetEnabled(false);
        img->raycastTarget = false;
        engine::GameObject* label = engine::CreateObject("Text", &badge->transform());
        label->transform().SetParent(&badge->transform(), false);
        auto* lrect = label->AddComponent<engine::RectTransform>();
        lrect->anchorMin = lrect->anchorMax = lrect->pivot = {0.5f, 0.5f};
        lrect->SetAnchoredPosition({0.0f, 0.0f});
        lrect->sizeDelta = {10.0f, 10.0f};
        auto* text = label->AddComponent<engine::Text>();
        text->text = "0";
        text->alignment = engine::TextAnchor::MiddleCenter;
        text->autoSize = true;
        text->fontSizeMin = 4;
        text->fontSizeMax = 36;
        text->fontSize = 6;
        text->raycastTarget = false;
        // Borrows the health label's font, which is why HealthText is resolved before this block.
        if (engine::Text* ht = HealthText.Get()) text->font = ht->font;
        badge->SetActive(false);
        armourPanel = badge;
    }
    // Runs after the badge may have been built, so it finds the new label as well as an authored
    // one.
    if (!ArmourText)
        if (engine::GameObject* badge = armourPanel.Get())
            ArmourText = FirstInDescendants<engine::Text>(*badge);
    if (!perkVisualizer)
        perkVisualizer = gameObject().GetComponentInChildren<PerksVisualizer>(true);
}

void CharacterCanvas::Start() {
    EnsureReferences();
    if (!forceVisibility) SetBarVisible(false);
}

// The combatant must be stored before anything else, since attachedEntity and both refreshes read
// it. The unit is null for combatants that are not units, and those never show the boss marker.
void CharacterCanvas::Attach(engine::Component* entity, CharacterHandler* unit) {
    EnsureReferences();
    attached_ = entity;
    attachedCH = unit;
    IDamagable* d = attachedEntity();
    if (engine::Image* fill = fillBarImage.Get()) {
        if (gamedata && d)
            fill->color = d->Team() == CharacterTeam::Enemy ? gamedata->enemyFillColor
                                                            : gamedata->playerFillColor;
    }
    if (engine::GameObject* boss = bossIcon.Get())
        boss->SetActive(unit && unit->characterTeam == CharacterTeam::Enemy &&
                        IsBossType(unit->CharacterType));
    RefreshHealthUI();
    RefreshArmourUI();
    if (PerksVisualizer* perks = perkVisualizer.Get()) perks->InitializePerks();
}

// A unit's attacker entity is swapped for the unit behind it, so the canvas reads the unit
// directly and can tell whether it is a boss.
void CharacterCanvas::InitCanvas(CombatEntity* combatEntity) {
    if (CharacterHandler* unit = CharacterHandler::FromAttacker(combatEntity)) {
        InitCanvas(unit);
        return;
    }
    Attach(combatEntity, nullptr);
}

void CharacterCanvas::InitCanvas(CharacterHandler* characterHandler) {
    Attach(characterHandler, characterHandler);
}

void CharacterCanvas::InitCanvas(IDamagable& owner) {
    if (auto* unit = dynamic_cast<CharacterHandler*>(&owner)) {
        InitCanvas(unit);
        return;
    }
    Attach(dynamic_cast<engine::Component*>(&owner), nullptr);
}

void CharacterCanvas::SetBarVisible(bool shown) {
    if (engine::GameObject* bar = healthPanel.Get())
        if (bar->activeSelf() != shown) bar->SetActive(shown);
}

bool CharacterCanvas::barShown() const {
    const engine::GameObject* bar = healthPanel.Get();
    return bar && bar->activeSelf();
}

bool CharacterCanvas::armourShown() const {
    const engine::GameObject* badge = armourPanel.Get();
    return badge && badge->activeSelf();
}

// For 40 of 100 health and no armour the fill is 0.4 and the bar shows. At 50 maximum health it
// stays hidden even when forced, because the minimum applies first.
void CharacterCanvas::RefreshHealthUI() {
    EnsureReferences();
    IDamagable* d = attachedEntity();
    if (!d || !d->isAlive()) {
        DeactivateHealthBars();
        return;
    }
    const float h = d->CurrentHealth();
    const float H = d->TotalHealth();
    const int a = d->Armour();
    // Guards against a zero maximum and keeps the fill within 0 to 1, so 120 of 100 health still
    // reads as a full bar.
    const float ratio = H <= 0 ? 0.0f : std::clamp(h / H, 0.0f, 1.0f);
    const bool shown = H >= kMinHealthForBar && (a > 0 || h < H || forceVisibility);
    SetBarVisible(shown);
    if (shown)
        if (UnitAnimator* anim = animator.Get()) anim->Trigger("Hit");
    if (engine::Image* fill = fillBarImage.Get()) fill->SetFillAmount(ratio);
    if (engine::Text* label = HealthText.Get()) label->SetText(ExtensionClass::ToKMB(h));
}

void CharacterCanvas::RefreshArmourUI() {
    EnsureReferences();
    IDamagable* d = attachedEntity();
    engine::GameObject* badge = armourPanel.Get();
    if (!d || !d->isAlive()) {
        if (badge) badge->SetActive(false);
        return;
    }
    const int a = d->Armour();
    if (badge) badge->SetActive(a > 0);
    if (a > 0)
        if (engine::Text* label = ArmourText.Get())
            label->SetText(ExtensionClass::ToKMB(static_cast<float>(a)));
    // Armour alone can decide whether the bar shows: at 100 of 100 health it appears with 5 armour
    // and goes again when the armour reaches zero. The rule must stay the same as in
    // RefreshHealthUI, or the two would toggle the bar against each other.
    const float h = d->CurrentHealth();
    const float H = d->TotalHealth();
    SetBarVisible(H >= kMinHealthForBar && (a > 0 || h < H || forceVisibility));
}

// The refresh methods never turn the boss marker back on; only Attach does.
void CharacterCanvas::DeactivateHealthBars() {
    EnsureReferences();
    if (engine::GameObject* boss = bossIcon.Get()) boss->SetActive(false);
    SetBarVisible(false);
    if (engine::GameObject* badge = armourPanel.Get()) badge->SetActive(false);
}

// The refresh has the last word, so a combatant without armour still ends with the badge hidden.
void CharacterCanvas::ChangeArmourHealth() {
    EnsureReferences();
    if (engine::GameObject* badge = armourPanel.Get()) badge->SetActive(true);
    RefreshArmourUI();
}

void CharacterCanvas::DisableArmour() {
    EnsureReferences();
    if (engine::GameObject* badge = armourPanel.Get()) badge->SetActive(false);
}

void CharacterCanvas::TriggerPerk(PerksVisualizer::ShowPerk perk) {
    EnsureReferences();
    if (PerksVisualizer* p = perkVisualizer.Get()) p->TriggerPerk(perk);
}

void CharacterCanvas::TriggerDamage(float damage, const glm::vec4& color, bool critical) {
    EnsureReferences();
    if (PerksVisualizer* p = perkVisualizer.Get()) p->TriggerDamage(damage, color, critical);
}

}  // namespace game
