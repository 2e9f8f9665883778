#pragma once
// The game's pictures for the UI, drawn in code at start-up (no image files to ship): coins,
// the infected face, crowns, buttons and panels. Each is a shared sprite, made once per
// process. Panels are drawn for 9-slicing (their border is the corner radius).
//
//   image->sprite = content::Icons::Get().coin;
//   label->pictureSet = content::Icons::Get().inlinePictures;   // <sprite=0> coin, <sprite=1> big coin

#include <memory>

namespace dv {
class Sprite;
}
namespace dv::ui {
struct PictureSet;
}

namespace content {

class Icons {
public:
    using SpritePtr = std::shared_ptr<dv::Sprite>;
    static Icons& Get();

    SpritePtr coin, bigCoin, infected, crown, pause, play, home, restart, heart, star, lock, trophy, speaker,
        speakerOff, arrowLeft, arrowRight, arrowUp, arrowDown, tapHand, skull, cloud;
    // The menu's: options, a tick, a gift box, two people, a music note, a bar chart, a
    // runner's shirt (the characters tab) and a graduation hat (training).
    SpritePtr gear, check, gift, people, music, chart, shirt, training;
    // Sharing: three joined dots, two sheets of paper (copy), a framed landscape (picture), a
    // folder, an envelope and a cross (close).
    SpritePtr share, copy, picture, folder, mail, close;
    // The leaderboard's medals for the top fifteen: a disc on a ribbon in each metal.
    SpritePtr medalGold, medalSilver, medalBronze;
    // A leaderboard row's background (9-slice, coloured as drawn): any player's, and the
    // player's own, edged in gold.
    SpritePtr rowNormal, rowOwn;
    // Rounded panels (9-slice), white so an image colour tints them.
    SpritePtr panel, button, pill, bar, white;
    // "<sprite=N>" pictures: 0 coin, 1 big coin, 2 infected, 3 crown, 4 trophy.
    std::shared_ptr<const dv::ui::PictureSet> inlinePictures;

private:
    Icons();
};

}  // namespace content
