import fs from "node:fs";
import type { Readable } from "node:stream";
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
 * to the files folder. `beforeFile` sees the fields that came before the file part, before
 * a byte of it is stored, and throws to refuse the upload at once. A file over `limitBytes`
 * is refused with 413, and an upload that is refused or cut off keeps nothing.
 */
export function receiveUpload(
  request: Request,
  store: FileStore,
  limitBytes: number,
  beforeFile: (fields: Record<string, string>) => void = () => {},
): Promise<ReceivedUpload> {
  let parser: busboy.Busboy;
  try {
    parser = busboy({
      headers: request.headers,
      // The limit is the largest size taken: one byte more is what busboy reports.
      limits: { files: 1, fileSize: limitBytes + 1, fields: 16, fieldSize: 4096, parts: 17 },
    });
  } catch {
    return Promise.reject(badRequest("The request must be a multipart form"));
  }
  const fields: Record<string, string> = {};
  const stored: string[] = [];
  const fileStreams: Readable[] = [];
  let file: ReceivedFile | undefined;
  let refusal: HttpError | undefined;
  const writes: Promise<void>[] = [];
  // A write stream destroyed while it is still opening its file creates that file after the
  // pipeline has already failed: what it wrote is only gone for good once the stream closed.
  const closes: Promise<void>[] = [];
  const discard = () => {
    for (const name of stored) fs.rmSync(store.storagePath(name), { force: true });
  };

  return new Promise((resolve, reject) => {
    let settled = false;
    const fail = (error: unknown) => {
      if (settled) return;
      settled = true;
      request.unpipe(parser);
      // The parser ends no file stream once its input stops; failing them here makes the
      // writes settle, so that what they wrote can go (a plain destroy can leave a write
      // waiting for good).
      for (const stream of fileStreams)
        stream.destroy(error instanceof Error ? error : new Error(String(error)));
      Promise.allSettled([...writes, ...closes]).then(() => {
        discard();
        reject(error);
      });
    };

    parser.on("field", (name, value, info) => {
      if (info.valueTruncated) refusal ??= badRequest(`The form field "${name}" is too long`);
      fields[name] = value;
    });
    parser.on("file", (name, stream, info) => {
      if (settled || name !== "file" || file) {
        stream.resume();
        return;
      }
      try {
        if (refusal) throw refusal;
        beforeFile(fields);
      } catch (error) {
        stream.resume();
        fail(error);
        return;
      }
      const storedName = store.newStoredName();
      stored.push(storedName);
      fileStreams.push(stream);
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
      stream.on("limit", () =>
        fail(new HttpError(413, `The file is larger than the upload limit of ${formatSize(limitBytes)}`)),
      );
      const output = fs.createWriteStream(store.storagePath(storedName), { flags: "wx", mode: 0o600 });
      closes.push(new Promise((closed) => output.once("close", () => closed())));
      writes.push(pipeline(stream, output));
    });
    parser.on("filesLimit", () => {
      refusal ??= badRequest("Upload one file per request");
    });
    parser.on("error", () => fail(badRequest("The multipart form could not be read")));
    parser.on("close", () => {
      Promise.all(writes).then(() => {
        if (refusal) fail(refusal);
        else if (!settled) {
          settled = true;
          resolve({ fields, file, discard });
        }
      }, fail);
    });
    request.on("close", () => {
      if (!request.complete) fail(badRequest("The upload was interrupted"));
    });
    request.pipe(parser);
  });
}
