import fs from "node:fs";
import { adminEndpoint, adminUpload } from "../admin/adminEndpoints.ts";
import type { JsonObject } from "../catalog.ts";
import { cleanFileName } from "../files/fileStore.ts";
import type { Api } from "../http/api.ts";
import { badRequest, HttpError } from "../http/errors.ts";
import { optionalString, requireId } from "../http/fields.ts";
import type { IntakeAnalyser } from "./intakeAnalyser.ts";
import { expectedPartSize, type IntakeStore, intakePartSize, partCount } from "./intakeStore.ts";
import { receiveIntakeForm } from "./receiveIntakeForm.ts";

/** The largest file that goes up in one request; larger ones come in parts. */
export const wholeUploadLimitBytes = 64 * 1024 * 1024;

function requireSize(body: JsonObject, limitBytes: number): number {
  const size = body.size;
  if (typeof size !== "number" || !Number.isSafeInteger(size) || size <= 0)
    throw badRequest('"size" must be a whole number of bytes above 0');
  if (size > limitBytes)
    throw new HttpError(413, `The file is larger than the intake limit of ${limitBytes} bytes`);
  return size;
}

function requirePartNumber(text: string | undefined, size: number): number {
  const partNumber = Number(text);
  if (!text || !/^[1-9][0-9]*$/.test(text) || partNumber > partCount(size))
    throw badRequest(`"partNumber" must be a part of the upload, from 1 to ${partCount(size)}`);
  return partNumber;
}

export function registerIntakeRoutes(
  api: Api,
  intake: IntakeStore,
  analyser: IntakeAnalyser,
  intakeLimitBytes: number,
): void {
  adminEndpoint(api, "intakeFetch", () => ({ files: intake.list() }));

  adminUpload(api, "intakeUpload", async (request, caller) => {
    const storedName = intake.newStoredName();
    const partial = intake.storagePath(storedName, true);
    const form = await receiveIntakeForm(
      request,
      "file",
      wholeUploadLimitBytes,
      () => ({ path: partial, flags: "wx", start: 0, maxBytes: wholeUploadLimitBytes }),
      (target) => fs.rmSync(target.path, { force: true }),
    );
    fs.renameSync(partial, intake.storagePath(storedName));
    const file = intake.addWhole(
      { name: cleanFileName(form.fileName), contentType: form.contentType, size: form.size, storedName },
      caller.user.id,
    );
    analyser.enqueue(file);
    return { intake_id: file.id };
  });

  adminEndpoint(api, "intakeUploadStart", (body, caller) =>
    intake.start(
      {
        name: cleanFileName(requireId(body, "filename")),
        contentType: optionalString(body, "contentType") || "application/octet-stream",
        size: requireSize(body, intakeLimitBytes),
      },
      caller.user.id,
    ),
  );

  // The part's place in the file follows from its number, which the form sends before the
  // bytes; a part of the wrong size is refused and its receipt never given.
  adminUpload(api, "intakeUploadPart", async (request) => {
    let upload: ReturnType<IntakeStore["openUpload"]> | undefined;
    let partNumber = 0;
    const form = await receiveIntakeForm(
      request,
      "chunk",
      intakePartSize,
      (fields) => {
        upload = intake.openUpload(fields.key ?? "", fields.uploadId ?? "");
        partNumber = requirePartNumber(fields.partNumber, upload.size);
        return {
          path: intake.storagePath(upload.storedName, true),
          flags: "r+",
          start: (partNumber - 1) * intakePartSize,
          maxBytes: expectedPartSize(upload.size, partNumber),
        };
      },
      // Bytes of a refused part stay where that part goes: a later try of it overwrites them.
      () => undefined,
    );
    const open = upload as NonNullable<typeof upload>;
    const expected = expectedPartSize(open.size, partNumber);
    if (form.size !== expected)
      throw badRequest(`Part ${partNumber} has ${form.size} bytes; expected ${expected}`);
    // An abort while the bytes were arriving has closed the upload: nothing to record.
    intake.openUpload(open.storedName, open.uploadId);
    return { part: intake.recordPart(open.uploadId, partNumber, form.size) };
  });

  adminEndpoint(api, "intakeUploadComplete", (body) => {
    const file = intake.complete(
      requireId(body, "intake_id"),
      requireId(body, "key"),
      requireId(body, "uploadId"),
      body.parts,
    );
    analyser.enqueue(file);
    return { intake_id: file.id };
  });

  // The client's reason (`error`) is not kept: the upload and its bytes simply go.
  adminEndpoint(api, "intakeUploadAbort", (body) => ({
    aborted: intake.abort(requireId(body, "intake_id"), requireId(body, "key"), requireId(body, "uploadId")),
  }));
}
