import { analyseFile, tableFormat } from "../loom/analyseFile.ts";
import type { LoomStore } from "../loom/loomStore.ts";
import type { IntakeFile, IntakeStore } from "./intakeStore.ts";

/**
 * Analyses uploaded table files one at a time, so a batch of large files does not read
 * them all at once: "Processing" while it reads one, then "Ready" with its loom items, or
 * "Failed". Other files stay "Uploaded". `onChange` runs after every change of status.
 */
export class IntakeAnalyser {
  private queue: Promise<void> = Promise.resolve();
  private readonly stop = new AbortController();

  constructor(
    private readonly intake: IntakeStore,
    private readonly loom: LoomStore,
    private readonly onChange: () => void,
  ) {}

  /** Takes up again the files whose analysis a stop cut off. */
  resume(): void {
    for (const file of this.intake.withStatus("Processing")) this.enqueue(file);
  }

  enqueue(file: IntakeFile): void {
    const format = tableFormat(file.name, file.contentType);
    if (!format) return;
    this.intake.setStatus(file.id, "Processing");
    this.onChange();
    this.queue = this.queue.then(async () => {
      if (this.stop.signal.aborted) return;
      try {
        const analysis = await analyseFile(
          this.intake.storagePath(file.storedName),
          file.name,
          format,
          this.stop.signal,
        );
        this.loom.replace(file.id, analysis);
        this.intake.setStatus(file.id, "Ready");
      } catch (error) {
        // A stop leaves the file "Processing", to be analysed after the next start.
        if (this.stop.signal.aborted) return;
        console.error(`analysis of intake file ${file.id} failed:`, error);
        this.intake.setStatus(file.id, "Failed");
      }
      this.onChange();
    });
  }

  /** Stops the analysis under way and waits until it has let go of the database. */
  async close(): Promise<void> {
    this.stop.abort();
    await this.queue;
  }
}
