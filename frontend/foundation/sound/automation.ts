// Parameter automation as data: the envelope and sweep arithmetic produces these steps
// as pure values (so it can be tested without an audio context) and `applySteps`
// writes them onto an AudioParam.

export type AutomationStep =
  | { kind: "set"; value: number; time: number }
  | { kind: "linear"; value: number; time: number }
  | { kind: "exponential"; value: number; time: number }
  | { kind: "target"; value: number; time: number; timeConstant: number };

export function applySteps(param: AudioParam, steps: readonly AutomationStep[]): void {
  for (const step of steps) {
    switch (step.kind) {
      case "set":
        param.setValueAtTime(step.value, step.time);
        break;
      case "linear":
        param.linearRampToValueAtTime(step.value, step.time);
        break;
      case "exponential":
        param.exponentialRampToValueAtTime(step.value, step.time);
        break;
      case "target":
        param.setTargetAtTime(step.value, step.time, step.timeConstant);
        break;
    }
  }
}

/**
 * Freezes a parameter at its current value from `time` on, dropping what was still
 * scheduled. Without cancelAndHoldAtTime (not every engine has it) the value would
 * otherwise snap back to the last event before `time` in the middle of a ramp.
 */
export function holdAt(param: AudioParam, time: number): void {
  if (typeof param.cancelAndHoldAtTime === "function") {
    param.cancelAndHoldAtTime(time);
    return;
  }
  const current = param.value;
  param.cancelScheduledValues(time);
  param.setValueAtTime(current, time);
}
