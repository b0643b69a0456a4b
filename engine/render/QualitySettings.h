#pragma once
// QualitySettings: the switches the front end's renderer honours. vSyncCount: 0 = no vertical
// sync (frames paced by Screen::targetFrameRate), 1..4 = wait for that many vertical blanks.
namespace engine {

class QualitySettings {
 public:
  static int vSyncCount();
  // Clamped to 0..4, as Unity.
  static void SetVSyncCount(int count);
};

}  // namespace engine
