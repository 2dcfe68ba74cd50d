import { useCallback, useRef, useState } from "react";
import {
  listen,
  nativeUpdater,
  restartApp,
  UPDATER_PROGRESS_EVENT,
  type UpdateInfo,
  type UpdateProgressEvent,
} from "../bridge";
import { failureMessage } from "../postJson";
import { countDownload, NO_DOWNLOAD } from "./progress";

export interface UpdateFlow {
  update: UpdateInfo | null;
  installing: boolean;
  percent: number;
  error: string | null;
  /** Asks the updater; a found update is held, a failed check changes nothing. */
  check: () => Promise<void>;
  /** Downloads, verifies and installs the held update, then restarts the app. */
  install: () => Promise<void>;
}

export function useUpdateFlow(): UpdateFlow {
  const [update, setUpdate] = useState<UpdateInfo | null>(null);
  const [installing, setInstalling] = useState(false);
  const [percent, setPercent] = useState(0);
  const [error, setError] = useState<string | null>(null);
  const busy = useRef(false);

  const check = useCallback(async () => {
    try {
      const found = await nativeUpdater.check();
      if (found) setUpdate(found);
    } catch {
      // Silent: no update is offered.
    }
  }, []);

  const install = useCallback(async () => {
    if (!update || busy.current) return;
    // Stays set after a failure: the row reads "installing..." until the restart.
    busy.current = true;
    setInstalling(true);
    setPercent(0);
    setError(null);
    let count = NO_DOWNLOAD;
    const stopListening = await listen<UpdateProgressEvent>(UPDATER_PROGRESS_EVENT, ({ payload }) => {
      count = countDownload(count, payload);
      setPercent(count.percent);
    });
    try {
      await nativeUpdater.downloadAndInstall();
      await restartApp();
    } catch (failure) {
      setError(failureMessage(failure));
    } finally {
      stopListening();
    }
  }, [update]);

  return { update, installing, percent, error, check, install };
}
