import type { UpdateProgressEvent } from "../bridge";

const BAR_WIDTH = 20;

const clampPercent = (percent: number) => Math.min(100, Math.max(0, percent));

/** "[█████████-----------] 45%": k full blocks for k = percent × 20 / 100, rounded. */
export function progressBarText(percent: number): string {
  const clamped = clampPercent(percent);
  const blocks = Math.round((clamped * BAR_WIDTH) / 100);
  return `[${"█".repeat(blocks)}${"-".repeat(BAR_WIDTH - blocks)}] ${clamped}%`;
}

export interface DownloadCount {
  total: number;
  received: number;
  percent: number;
}

export const NO_DOWNLOAD: DownloadCount = { total: 0, received: 0, percent: 0 };

/**
 * Counts one progress event; without an announced length the percent stays where it is,
 * and more bytes than announced still count as 100 percent.
 */
export function countDownload(count: DownloadCount, event: UpdateProgressEvent): DownloadCount {
  switch (event.event) {
    case "Started":
      return { ...count, total: event.data.contentLength ?? 0 };
    case "Progress": {
      const received = count.received + event.data.chunkLength;
      const percent =
        count.total > 0 ? clampPercent(Math.round((received / count.total) * 100)) : count.percent;
      return { ...count, received, percent };
    }
    default:
      return count;
  }
}
