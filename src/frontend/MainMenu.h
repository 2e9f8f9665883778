#pragma once
// MainMenu: the menu scene's controller of the character carousel. The characters stand
// 3 world units apart along the x axis of `charSwitchHolder`, which glides sideways so that
// the current one stands in front of the camera; arrow buttons and left/right swipes browse
// (the row follows the finger; the arrow keys and the pad's left and right point the way
// the arrow buttons do). A locked character shows its price and an unlock button;
// unlocking takes the coins and is saved at once. When coins are short the screen offers
// free coins for a rewarded ad, unless that offer cools down or the build has no ads.
// Choosing a character stores its name as "SelectedChar" and starts the run scene.
//
//   auto* menu = go->AddComponent<MainMenu>();
//   menu->levelToLoad = "Run";  menu->cameraSpeed = 6.0f;
//   menu->theChars = {runner, ava, bruno, mika};   // object names are the character keys
//   menu->charSwitchHolder = row->transform();      // at x = 0: entry 0 in front
//
// The order of `theChars` is what the player file keeps (flags by position): it must stay
// stable between versions. A copy placed on the intro loading screen (`introLoading`) only
// registers itself: it builds no list, takes no swipes and runs no frame step.

#include "persistence/PlayerSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dv {
enum class SwipeDirection;
enum class GestureSource;
class GameObject;
class Transform;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace dv
class Character;

class MainMenu : public dv::Component, public dv::PlayerSource {
public:
    // The newest wins; a destroyed one reads as absent.
    static dv::Ref<MainMenu> instance;
    // Characters stand this far apart on the carousel.
    static constexpr float CHARACTER_SPACING = 3.0f;

    bool introLoading = false;
    std::string levelToLoad;
    dv::Ref<dv::GameObject> mainScreen;
    dv::Ref<dv::Transform> theCamera;
    dv::Ref<dv::GameObject> switchingScreen;
    dv::Ref<dv::Transform> charSwitchHolder;
    dv::Vector3 camTargetPos{0.0f};
    dv::Vector3 camStartPos{0.0f};
    float cameraSpeed = 0.0f;
    dv::Ref<dv::ui::Button> freeCoinButton;
    std::vector<dv::Ref<dv::GameObject>> theChars;
    int32_t currentChar = 0;
    std::vector<bool> unlockedChars;
    dv::Ref<dv::ui::Text> charTittle;
    std::vector<std::string> charsNames;
    std::vector<dv::Ref<Character>> charStats;
    dv::Ref<dv::GameObject> switchPlayButton;
    dv::Ref<dv::GameObject> switchUnlockButton;
    dv::Ref<dv::GameObject> switchGetCoinsButton;
    dv::Ref<dv::GameObject> switchNotEnoughCoinsButton;
    dv::Ref<dv::GameObject> charLockedImg;
    dv::Ref<dv::GameObject> infectedNotEnoughWindow;
    std::vector<dv::Ref<dv::GameObject>> unlockButtonIMG;
    dv::Ref<dv::ui::Text> unlockButtonText;
    dv::Ref<dv::ui::Button> switchButton;
    int32_t currentCoins = 0;
    dv::Ref<dv::ui::Text> coinsText, infectedText;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    void UpdateCoins();
    void ChooseChar();
    void DisableCharSelect();
    void UnlockCheck();
    void MoveLeft();
    void MoveRight();
    void UnlockChar();
    void CloseGetCoinsWindow();
    void SelectCharacter();
    void PlayGame();
    void SaveChars();
    void LoadChars();
    // Shows the free-coins button exactly while the home-screen ad is available.
    void SetFreeCoinsButton();
    // A click on the free-coins button then also starts the home-screen cool-down.
    void SetFreeCoinsButtonSecondPart();
    void EnableTutorial();
    void OnSwipeLeft();
    void OnSwipeRight();

    // Entry 0 in front, and the carousel heading back to it: the index and the carousel's
    // target always change together, so the model shown is the one the buttons act on.
    void ResetCarousel();
    // Whether entry i is unlocked (its flag, or it needs no unlocking); false past the list.
    bool IsUnlocked(int32_t i) const;
    // The Character of the entry in front, or null.
    Character* CurrentCharacter() const;

    std::vector<std::string> CharNames() const override;
    std::vector<bool> CharUnlocked() const override { return unlockedChars; }

private:
    void OnSwipe(dv::SwipeDirection direction, dv::GestureSource source);
    void StartMenuAdCooldown();
    void StartCharacterAdCooldown();
    // The character screen takes carousel swipes only while it shows, with no window over it.
    bool TakesCarouselSwipes() const;
    void ShowTitle();
    int32_t count() const { return static_cast<int32_t>(theChars.size()); }
};
