import type { SignInLimits } from "../settings.ts";

interface FailureRun {
  failures: number;
  /** When the last failure was known. */
  lastAt: number;
}

/** The keys a sign-in counts against: where it comes from, and which account of which kind it names. */
export const signInKeys = (address: string | undefined, kind: "user" | "agent", account: string) => [
  `address:${address ?? "unknown"}`,
  `${kind}:${account}`,
];

/** Why a sign-in that has to wait is refused, to end a sentence with. */
export const throttledReason = (waitMs: number) =>
  `too many failed sign-ins; try again in ${Math.ceil(waitMs / 1000)} s`;

/**
 * Slows down password guessing: after a few failed sign-ins in a row for one address or one
 * account, each further try has to wait, twice as long after every failure, and at the
 * limit the address or account is locked out for a while. A success clears its keys.
 */
export class SignInThrottle {
  private readonly runs = new Map<string, FailureRun>();
  private lastSweepAt = 0;

  constructor(
    private readonly limits: SignInLimits,
    private readonly now: () => number = Date.now,
  ) {}

  /** The key's run of failures, unless its last failure is older than a lock-out. */
  private runOf(key: string, now: number): FailureRun | undefined {
    const run = this.runs.get(key);
    if (run && now - run.lastAt < this.limits.lockoutMs) return run;
    this.runs.delete(key);
    return undefined;
  }

  private waitFor(run: FailureRun | undefined, now: number): number {
    if (!run || run.failures < this.limits.freeFailures) return 0;
    const wait =
      run.failures >= this.limits.lockoutFailures
        ? this.limits.lockoutMs
        : Math.min(
            this.limits.delayMs * 2 ** (run.failures - this.limits.freeFailures),
            this.limits.lockoutMs,
          );
    return Math.max(0, run.lastAt + wait - now);
  }

  /**
   * Asks to try a sign-in. Answers how long the caller still has to wait (nothing is tried
   * then), or 0: the try is counted as failed right away, so that tries in parallel cannot
   * slip past the count, until `succeeded` takes it back.
   */
  attempt(keys: string[]): number {
    const now = this.now();
    this.sweep(now);
    const wait = Math.max(...keys.map((key) => this.waitFor(this.runOf(key, now), now)));
    if (wait > 0) return wait;
    for (const key of keys) {
      const run = this.runOf(key, now);
      this.runs.set(key, { failures: (run?.failures ?? 0) + 1, lastAt: now });
    }
    return 0;
  }

  /** The try failed: the wait runs from now, when the caller learns of it. */
  failed(keys: string[]): void {
    const now = this.now();
    for (const key of keys) {
      const run = this.runs.get(key);
      if (run) run.lastAt = now;
    }
  }

  succeeded(keys: string[]): void {
    for (const key of keys) this.runs.delete(key);
  }

  /** Now and then forgets every run that is over, so that guessed names do not pile up. */
  private sweep(now: number): void {
    if (now - this.lastSweepAt < Math.min(this.limits.lockoutMs, 60_000)) return;
    this.lastSweepAt = now;
    for (const key of [...this.runs.keys()]) this.runOf(key, now);
  }
}
