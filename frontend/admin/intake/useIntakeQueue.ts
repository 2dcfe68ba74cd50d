import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { type IntakeEndpoint, intakeEndpoint, postIntakeJson, sendForm, sendJson } from "./intakeRequests";
import { type IntakeRecord, type IntakeRow, queuedRow, storedRow } from "./intakeRows";
import { type IntakeTransport, uploadIntakeFile } from "./uploadIntakeFile";

const pause = (ms: number) => new Promise((settle) => setTimeout(settle, ms));

function transportFor(endpoint: IntakeEndpoint): IntakeTransport {
  return {
    sendForm: (path, form, onProgress) => sendForm(endpoint, path, form, onProgress),
    sendJson: (path, body) => sendJson(endpoint, path, body),
  };
}

export interface IntakeQueue {
  queue: IntakeRow[];
  files: IntakeRow[];
  rows: IntakeRow[];
  uploadInputFiles: (files: readonly File[]) => Promise<void>;
  fetchFiles: () => Promise<void>;
}

/**
 * The intake list of one view: the batch being uploaded (files strictly one after the
 * other) above the files the server holds. Work that finishes after the view has gone
 * changes nothing; while a file is uploading, leaving the page asks first.
 */
export function useIntakeQueue(): IntakeQueue {
  const [queue, setQueue] = useState<IntakeRow[]>([]);
  const [files, setFiles] = useState<IntakeRow[]>([]);
  const alive = useRef(true);
  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);

  const fetchFiles = useCallback(async () => {
    const endpoint = intakeEndpoint();
    if (!endpoint) return;
    try {
      // The status is not looked at: an answer without files empties the list.
      const { answer } = await postIntakeJson(endpoint, "api/intakeFetch", {});
      if (!alive.current) return;
      const records = Array.isArray(answer.files) ? (answer.files as IntakeRecord[]) : [];
      setFiles(records.map((record) => storedRow(record)));
    } catch (error) {
      console.error("intakeFetch error:", error);
    }
  }, []);

  const uploadInputFiles = useCallback(
    async (chosen: readonly File[]) => {
      const endpoint = intakeEndpoint();
      if (chosen.length === 0 || !endpoint) return;
      const transport = transportFor(endpoint);
      const rows = chosen.map(queuedRow);
      setQueue(rows);
      const change = (id: string, patch: Partial<IntakeRow>) => {
        if (alive.current)
          setQueue((current) => current.map((row) => (row.id === id ? { ...row, ...patch } : row)));
      };
      for (const [index, file] of chosen.entries()) {
        if (!alive.current) return;
        const id = (rows[index] as IntakeRow).id;
        try {
          await uploadIntakeFile(file, transport, (patch) => change(id, patch));
          await pause(400);
        } catch (error) {
          console.error("Upload error:", error);
          change(id, { status: "failed", error: error instanceof Error ? error.message : String(error) });
          await pause(1500);
        }
      }
      if (!alive.current) return;
      await fetchFiles();
      if (alive.current) setQueue([]);
    },
    [fetchFiles],
  );

  const uploading = queue.some((row) => row.status === "uploading");
  useEffect(() => {
    if (!uploading) return;
    const ask = (event: BeforeUnloadEvent) => {
      event.preventDefault();
      event.returnValue = "";
    };
    window.addEventListener("beforeunload", ask);
    return () => window.removeEventListener("beforeunload", ask);
  }, [uploading]);

  const rows = useMemo(() => [...queue, ...files], [queue, files]);
  return { queue, files, rows, uploadInputFiles, fetchFiles };
}
