import type { BoxController } from "../workspace/boxes/boxController";

const REPORTS: (keyof BoxController)[] = [
  "setTitle",
  "setSaveCtx",
  "setBoxConfigCtx",
  "setActionHandler",
  "setCloseWithoutSaving",
  "setRightSlot",
  "setReminderCtx",
  "setFlagsCtx",
  "setLinksCtx",
  "setSnapshotCtx",
  "setGraphCtx",
  "setWinMeta",
  "clearWinMeta",
];

/**
 * A box frame's controller for a content under test: it records every report (`calls`,
 * and `last` for the latest argument of one) and runs `also` for the reports a test needs
 * acted on, as a frame would.
 */
export function recordingController(also: Partial<BoxController> = {}) {
  const calls: Record<string, unknown[][]> = {};
  const controller = Object.fromEntries(
    REPORTS.map((name) => [
      name,
      (...args: unknown[]) => {
        calls[name] = [...(calls[name] ?? []), args];
        (also[name] as ((...given: unknown[]) => void) | undefined)?.(...args);
      },
    ]),
  ) as unknown as BoxController;
  const last = <T>(name: string) => calls[name]?.at(-1)?.[0] as T;
  return { controller, calls, last };
}
