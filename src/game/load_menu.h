#pragma once

#include "platform/engine/bindings.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace stunt {

// The alternative menu loader: clears the flags carried between scenes and
// shows its own privacy notice until it is accepted.
class LoadMenu : public Component {
 public:
  static Ref<LoadMenu> instance;

  const ClassBindings* GetBindings() const override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void Accept_policy();
  void cross();

  Ref<GameObject> privacy_panel;
  Ref<GameObject> loading_panel;

 private:
  void ShowLoadingPanel(bool loadingOn);
};

}  // namespace stunt
