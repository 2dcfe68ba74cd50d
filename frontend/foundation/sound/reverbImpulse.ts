import { type ImpulseShape, reverbImpulseChannel } from "./waveforms";

// Generated impulses are shared by every play with the same room.
const impulses = new Map<string, AudioBuffer>();

/** A stereo room impulse; each channel has its own noise so the tail sounds wide. */
export function reverbImpulse(context: BaseAudioContext, shape: ImpulseShape): AudioBuffer {
  const key = `${context.sampleRate}:${shape.seconds}:${shape.damping}:${shape.preDelay}`;
  let buffer = impulses.get(key);
  if (!buffer) {
    const left = reverbImpulseChannel(context.sampleRate, shape);
    const right = reverbImpulseChannel(context.sampleRate, shape);
    buffer = new AudioBuffer({ numberOfChannels: 2, length: left.length, sampleRate: context.sampleRate });
    buffer.copyToChannel(left, 0);
    buffer.copyToChannel(right, 1);
    impulses.set(key, buffer);
  }
  return buffer;
}
