// Work that only matters to how a frame looks (posing the part sprites of unit rigs) runs right
// before a frame is drawn, or before the look of the scene is read (a snapshot's hash), never in
// a logic step: a headless run never pays for it. Hooks are plain functions working on the
// calling thread's objects; adding one twice keeps one.
#pragma once

namespace engine {

using PresentHook = void (*)();
void AddPresentHook(PresentHook hook);
void RunPresentHooks();

}  // namespace engine
