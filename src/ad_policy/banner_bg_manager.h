#pragma once

#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace stunt {

class GameObject;

// The backdrop drawn behind the banner area, kept for the whole run. It is
// shown whenever the ads facade exists (checked when the manager becomes
// active and each time it is enabled); without a facade it is left as it is.
// A second manager created while one exists removes its own object.
class BannerBGManager : public Component {
 public:
  static Ref<BannerBGManager> instance;

  const ClassBindings* GetBindings() const override;
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;

  void UpdateVisibility();

  // Scene configuration: the backdrop object.
  Ref<GameObject> backdrop;

 private:
  bool duplicate_ = false;
};

}  // namespace stunt
