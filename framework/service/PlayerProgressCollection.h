#pragma once
// PlayerProgressCollection: the holder of the steps turned into JSON for one delivery
// ({"ProgressList":[...]}, from which the delivery keeps the bare array).
#include <vector>

#include "framework/service/PlayerProgress.h"

namespace framework {

struct PlayerProgressCollection {
  std::vector<PlayerProgress> ProgressList;

  template <class V>
  void Fields(V& v) {
    v("ProgressList", ProgressList);
  }
};

}  // namespace framework
