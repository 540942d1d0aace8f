#pragma once
// Pictures of everything that is not a fish: guns (barrel up, turned by the seat), bullets
// and their nets, coins and gems, death and special effects (frames of a burst), sea-floor
// backgrounds per map, the night overlay and the wave, avatars, and the UI's panels,
// buttons and message box.
#include "client/art/Bitmap.h"

#include <string>
#include <vector>

namespace finshot::art {

constexpr int kGunModels = 8;     // bullets and nets
constexpr int kGunPictures = 16;  // gun models, VIP ones (9 and up) trimmed in gold
constexpr float kGunPivotFromBottom = 50.0f / 150;  // the turret's centre in the gun picture
constexpr int kMaps = 4;
constexpr int kEffectFrames = 6;
constexpr int kCoinFrames = 6;
// Coins and gems fly at scale 0.6: at this density a 64-pixel picture shows about 30 screen
// pixels across, readable beside the fish (the rows are 0.5 units apart).
constexpr float kCoinPixelsPerUnit = 90;

Bitmap PaintGun(int model);
Bitmap PaintGunBase();
Bitmap PaintBullet(int model);
Bitmap PaintNet(int model);
Bitmap PaintCoin(float phase);
Bitmap PaintGem();
// A burst: frame of kEffectFrames; hue picks the colour.
Bitmap PaintBurst(Rgba color, int frame, int size);
Bitmap PaintBackground(int map, int width, int height);
Bitmap PaintWave(int width, int height);
Bitmap PaintAvatar(const std::string& name);
// radius: of the corners, in pixels.
// The sheen is a pale band over the top quarter; stretched over a tall dialog it would lie
// behind the dialog's first lines, so dialogs go without.
Bitmap PaintPanel(int width, int height, Rgba fill, Rgba edge, float radius = 24, bool sheen = true);
Bitmap PaintButton(int width, int height, Rgba fill);

// The built-in avatar names.
const std::vector<std::string>& AvatarNames();

}  // namespace finshot::art
