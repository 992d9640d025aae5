#pragma once

namespace stunt {

class DebugManager;
class GameObject;

// The hidden debug switch on a scene's canvas. The consent scene, the first
// of the chain, carries one so a release build's console is off from the
// first frame; the main menu carries one below its held title. A release
// build switches console logging off, a development build opens the console.
// Once a hold has opened it, it stays up across scenes, and a switch built
// after that keeps debugging on instead of silencing it again.
DebugManager* AddDebugSwitch(GameObject* canvas);

}  // namespace stunt
