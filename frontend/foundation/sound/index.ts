export { type AppSoundName, appSounds } from "./appSounds";
export type * from "./patch";
export type { SoundSettings } from "./playPatch";
export { type RenderOptions, renderPatch } from "./renderPatch";
export { SoundProvider, type SoundProviderProps, type SoundState } from "./SoundProvider";
export { useSound, useSoundState } from "./useSound";
