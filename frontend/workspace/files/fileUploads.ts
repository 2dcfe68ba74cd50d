// Files attached to a record: uploaded as multipart forms, from a drop or from paths
// picked with the native file dialog and read by the native side.
import { invoke } from "../../foundation/bridge";
import type { Rec } from "../../foundation/jsonRecord";
import type { PostFormFetch } from "../../foundation/postFetch";

export interface UploadTarget {
  entity?: string | null;
  documentId?: string | null;
}

export interface AddFileAnswer {
  file_doc?: Rec;
  file_docs?: Rec[];
}

/** The name of a picked file: the last segment of its path (backslashes read as slashes), "file" if empty. */
export function pickedFileName(path: string): string {
  return path.replaceAll("\\", "/").split("/").pop() || "file";
}

const TYPES_BY_EXTENSION: Record<string, string> = {
  pdf: "application/pdf",
  png: "image/png",
  jpg: "image/jpeg",
  jpeg: "image/jpeg",
};

export function pickedFileType(name: string): string {
  const dot = name.lastIndexOf(".");
  const extension = dot < 0 ? "" : name.slice(dot + 1).toLowerCase();
  return TYPES_BY_EXTENSION[extension] ?? "application/octet-stream";
}

/** Reads a picked file through the native side into a `File`. */
export async function readPickedFile(path: string): Promise<File> {
  const bytes = await invoke<number[]>("read_file_bytes", { path });
  const name = pickedFileName(path);
  return new File([Uint8Array.from(bytes)], name, { type: pickedFileType(name) });
}

/** A picked file that could not be read, and why (the native side's text). */
export interface UnreadFile {
  name: string;
  reason: string;
}

/** Reads every picked file; one that cannot be read (permission denied, gone) is named, the others are read. */
export async function readPickedFiles(
  paths: string[],
  read: (path: string) => Promise<File> = readPickedFile,
): Promise<{ files: File[]; unread: UnreadFile[] }> {
  const results = await Promise.allSettled(paths.map(read));
  const files: File[] = [];
  const unread: UnreadFile[] = [];
  results.forEach((result, index) => {
    if (result.status === "fulfilled") files.push(result.value);
    else {
      const reason = result.reason instanceof Error ? result.reason.message : String(result.reason);
      unread.push({ name: pickedFileName(paths[index] ?? ""), reason });
    }
  });
  return { files, unread };
}

/** One upload form: the record it goes to and the file. */
export function addFileForm(file: File, target: Required<UploadTarget>): FormData {
  const form = new FormData();
  form.append("folder_entity", String(target.entity));
  form.append("folder_document_id", String(target.documentId));
  form.append("file", file, file.name);
  return form;
}

/**
 * Uploads each file in parallel; `onStart`/`onEnd` bracket every upload (also a failed
 * one, which is only counted down: the API client has shown it). Nothing happens
 * without a record or without files.
 */
export async function uploadFiles(
  postForm: PostFormFetch,
  files: File[],
  target: UploadTarget,
  events: { onStart: () => void; onEnd: () => void; onAnswer: (answer: AddFileAnswer) => void },
): Promise<void> {
  const { entity, documentId } = target;
  if (!entity || !documentId || files.length === 0) return;
  await Promise.all(
    files.map(async (file) => {
      events.onStart();
      try {
        events.onAnswer(
          await postForm<AddFileAnswer>("api/addFile", addFileForm(file, { entity, documentId })),
        );
      } catch {
        // Shown by the API client; the count still goes down.
      } finally {
        events.onEnd();
      }
    }),
  );
}

/** A file list with the files of an upload answer: answers can arrive out of order, so nothing known is dropped. */
export function withUploadedFiles(current: Rec[], answered: Rec[]): Rec[] {
  const answeredIds = new Set(answered.map((file) => file._id));
  return [...current.filter((file) => !answeredIds.has(file._id)), ...answered];
}
