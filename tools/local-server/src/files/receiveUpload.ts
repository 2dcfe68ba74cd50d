import fs from "node:fs";
import { pipeline } from "node:stream/promises";
import busboy from "busboy";
import type { Request } from "express";
import { badRequest, HttpError } from "../http/errors.ts";
import type { FileStore } from "./fileStore.ts";

export interface ReceivedFile {
  fileName: string;
  contentType: string;
  size: number;
  storedName: string;
}

export interface ReceivedUpload {
  fields: Record<string, string>;
  /** The bytes of the form's `file` part, already stored under a name of the server's own. */
  file?: ReceivedFile;
  /** Removes the stored bytes (when the upload is refused after it arrived). */
  discard(): void;
}

export const formatSize = (bytes: number) =>
  bytes % (1024 * 1024) === 0 ? `${bytes / (1024 * 1024)} MB` : `${bytes} bytes`;

/**
 * Reads a multipart form with one `file` part and a few text fields, streaming the file
 * to the files folder; a file over `limitBytes` is refused with 413 and nothing is kept.
 */
export function receiveUpload(
  request: Request,
  store: FileStore,
  limitBytes: number,
): Promise<ReceivedUpload> {
  let parser: busboy.Busboy;
  try {
    parser = busboy({
      headers: request.headers,
      limits: { files: 1, fileSize: limitBytes, fields: 16, fieldSize: 4096, parts: 17 },
    });
  } catch {
    return Promise.reject(badRequest("The request must be a multipart form"));
  }
  const fields: Record<string, string> = {};
  const stored: string[] = [];
  let file: ReceivedFile | undefined;
  let refusal: HttpError | undefined;
  const writes: Promise<void>[] = [];
  const discard = () => {
    for (const name of stored) fs.rmSync(store.storagePath(name), { force: true });
  };

  parser.on("field", (name, value, info) => {
    if (info.valueTruncated) refusal ??= badRequest(`The form field "${name}" is too long`);
    fields[name] = value;
  });
  parser.on("file", (name, stream, info) => {
    if (name !== "file" || file) {
      stream.resume();
      return;
    }
    const storedName = store.newStoredName();
    stored.push(storedName);
    const received: ReceivedFile = {
      fileName: info.filename ?? "",
      contentType: info.mimeType || "application/octet-stream",
      size: 0,
      storedName,
    };
    file = received;
    stream.on("data", (chunk: Buffer) => {
      received.size += chunk.length;
    });
    stream.on("limit", () => {
      refusal = new HttpError(413, `The file is larger than the upload limit of ${formatSize(limitBytes)}`);
    });
    writes.push(
      pipeline(stream, fs.createWriteStream(store.storagePath(storedName), { flags: "wx", mode: 0o600 })),
    );
  });
  parser.on("filesLimit", () => {
    refusal ??= badRequest("Upload one file per request");
  });

  return new Promise((resolve, reject) => {
    const fail = (error: unknown) => {
      Promise.allSettled(writes).then(() => {
        discard();
        reject(error);
      });
    };
    parser.on("error", () => fail(badRequest("The multipart form could not be read")));
    parser.on("close", () => {
      Promise.all(writes).then(() => {
        if (refusal) fail(refusal);
        else resolve({ fields, file, discard });
      }, fail);
    });
    request.on("aborted", () => fail(badRequest("The upload was interrupted")));
    request.pipe(parser);
  });
}
