import fs from "node:fs";
import { Transform, type TransformCallback } from "node:stream";
import { pipeline } from "node:stream/promises";
import busboy from "busboy";
import type { Request } from "express";
import { badRequest, HttpError } from "../http/errors.ts";

/** Where the bytes of a form's file part go, decided from the text fields sent before it. */
export interface PartTarget {
  path: string;
  /** "wx" for a new file, "r+" to write into a file that exists. */
  flags: "wx" | "r+";
  /** Offset of the first byte in the file. */
  start: number;
  /** Bytes the part may hold; more are not written and refuse the form. */
  maxBytes: number;
}

export interface ReceivedIntakeForm {
  fields: Record<string, string>;
  fileName: string;
  contentType: string;
  /** Bytes the file part held (counted past `maxBytes` too). */
  size: number;
}

/** Passes bytes on up to a limit and only counts the rest, so nothing lands past a part's place. */
class ByteLimit extends Transform {
  size = 0;
  constructor(private readonly maxBytes: number) {
    super();
  }
  override _transform(chunk: Buffer, _encoding: BufferEncoding, done: TransformCallback): void {
    this.size += chunk.length;
    if (this.size > this.maxBytes) done();
    else done(null, chunk);
  }
}

/**
 * Reads an intake form: a few text fields, then one file part named `fileField`, streamed to
 * the place `target` chooses from the fields that came before it (which it may refuse by
 * throwing). Refuses a form whose file part is missing, comes first, or holds more than the
 * target takes; the bytes already written are then the caller's to remove (`discard`).
 */
export function receiveIntakeForm(
  request: Request,
  fileField: string,
  hardLimitBytes: number,
  target: (fields: Record<string, string>) => PartTarget,
  discard: (target: PartTarget) => void,
): Promise<ReceivedIntakeForm> {
  let parser: busboy.Busboy;
  try {
    parser = busboy({
      headers: request.headers,
      // Busboy stops at its limit, so one byte more tells a file of exactly the limit from a larger one.
      limits: { files: 1, fileSize: hardLimitBytes + 1, fields: 8, fieldSize: 1024, parts: 9 },
    });
  } catch {
    return Promise.reject(badRequest("The request must be a multipart form"));
  }
  const fields: Record<string, string> = {};
  let received: ReceivedIntakeForm | undefined;
  let chosen: PartTarget | undefined;
  let refusal: HttpError | undefined;
  let write: Promise<void> = Promise.resolve();

  parser.on("field", (name, value, info) => {
    if (info.valueTruncated) refusal ??= badRequest(`The form field "${name}" is too long`);
    fields[name] = value;
  });
  parser.on("file", (name, stream, info) => {
    if (name !== fileField || received || refusal) {
      refusal ??= badRequest(`The form must hold one "${fileField}" part`);
      stream.resume();
      return;
    }
    try {
      chosen = target(fields);
    } catch (error) {
      refusal = error instanceof HttpError ? error : badRequest(String(error));
      stream.resume();
      return;
    }
    const form: ReceivedIntakeForm = {
      fields,
      fileName: info.filename ?? "",
      contentType: info.mimeType || "application/octet-stream",
      size: 0,
    };
    received = form;
    const limit = new ByteLimit(chosen.maxBytes);
    const sink = fs.createWriteStream(chosen.path, { flags: chosen.flags, start: chosen.start, mode: 0o600 });
    stream.on("limit", () => {
      refusal ??= new HttpError(413, `The part is larger than ${hardLimitBytes} bytes`);
    });
    write = pipeline(stream, limit, sink).then(() => {
      form.size = limit.size;
      if (limit.size > (chosen as PartTarget).maxBytes)
        refusal ??= new HttpError(413, `The part is larger than ${(chosen as PartTarget).maxBytes} bytes`);
    });
  });

  return new Promise((resolve, reject) => {
    let settled = false;
    const fail = (error: unknown) => {
      if (settled) return;
      settled = true;
      write
        .then(
          () => undefined,
          () => undefined,
        )
        .then(() => {
          if (chosen) discard(chosen);
          reject(error);
        });
    };
    parser.on("error", () => fail(badRequest("The multipart form could not be read")));
    parser.on("close", () => {
      write.then(() => {
        if (refusal) fail(refusal);
        else if (!received) fail(badRequest(`The form has no "${fileField}" part`));
        else if (!settled) {
          settled = true;
          resolve(received);
        }
      }, fail);
    });
    request.on("aborted", () => fail(badRequest("The upload was interrupted")));
    request.pipe(parser);
  });
}
