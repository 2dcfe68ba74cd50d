import { MULTIPART_THRESHOLD, mediaTypeOf, multipartProgress, PART_SIZE } from "./intakeRows";

/** What an upload needs of a file: a `File`, or any blob with a name. */
export type UploadSource = Blob & { name: string };

export interface IntakeTransport {
  sendForm(path: string, form: FormData, onProgress: (percent: number) => void): Promise<unknown>;
  sendJson<T>(path: string, body: object): Promise<T>;
}

export interface RowChange {
  status?: string;
  progress?: number | null;
  type?: string;
}

interface StartAnswer {
  key: string;
  uploadId: string;
  intake_id: string;
}

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

async function uploadWhole(file: UploadSource, transport: IntakeTransport, change: (row: RowChange) => void) {
  change({ status: "uploading", progress: 0 });
  const form = new FormData();
  form.append("file", file, file.name);
  await transport.sendForm("api/intakeUpload", form, (progress) => change({ progress }));
  change({ status: "uploaded", progress: 100 });
}

/**
 * Parts of 16 MiB go up one at a time, each a slice of the file taken when it is sent, so
 * the page never holds more than one part. The first failure after the start aborts the
 * upload on the server and is thrown on.
 */
async function uploadInParts(
  file: UploadSource,
  transport: IntakeTransport,
  change: (row: RowChange) => void,
) {
  const contentType = file.type || mediaTypeOf(file.name);
  const started = await transport.sendJson<StartAnswer>("api/intakeUploadStart", {
    filename: file.name,
    contentType,
    size: file.size,
  });
  const { key, uploadId, intake_id } = started;
  const parts = Math.ceil(file.size / PART_SIZE);
  change({ status: "uploading", progress: 0, type: contentType });
  try {
    const receipts: unknown[] = [];
    for (let index = 0; index < parts; index++) {
      const chunk = file.slice(index * PART_SIZE, Math.min(file.size, (index + 1) * PART_SIZE), contentType);
      const form = new FormData();
      form.append("key", key);
      form.append("uploadId", uploadId);
      form.append("partNumber", String(index + 1));
      form.append("chunk", chunk, `${file.name}.part-${index + 1}`);
      const answer = await transport.sendForm("api/intakeUploadPart", form, (percent) =>
        change({ progress: multipartProgress(index, percent, parts) }),
      );
      receipts.push((answer as { part?: unknown } | null)?.part);
    }
    await transport.sendJson("api/intakeUploadComplete", { intake_id, key, uploadId, parts: receipts });
    change({ status: "uploaded", progress: 100 });
  } catch (error) {
    await transport
      .sendJson("api/intakeUploadAbort", { intake_id, key, uploadId, error: messageOf(error) })
      .catch(() => undefined);
    throw error;
  }
}

/** Uploads one file: in one request below 64 MiB, in parts from 64 MiB on. */
export function uploadIntakeFile(
  file: UploadSource,
  transport: IntakeTransport,
  change: (row: RowChange) => void,
): Promise<void> {
  return file.size >= MULTIPART_THRESHOLD
    ? uploadInParts(file, transport, change)
    : uploadWhole(file, transport, change);
}
