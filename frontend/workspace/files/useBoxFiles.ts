import { useCallback, useEffect, useState } from "react";
import { CLIENT_IDENTITY } from "../../foundation/clientIdentity";
import type { Rec } from "../../foundation/jsonRecord";
import { usePostForm } from "../../foundation/postFetch";
import { useToast } from "../../foundation/toast/useToast";
import { refusalMessage } from "../../foundation/useDropRefusalToasts";
import { docPatchListeners } from "../boxes/docPatchListeners";
import { winElementRegistry } from "../boxes/winElementRegistry";
import { useConfig } from "../config/useConfig";
import { readPickedFiles, uploadFiles, withUploadedFiles } from "./fileUploads";

export interface BoxFilesInput {
  boxId: string;
  /** The document shown; boxes without one have no files. */
  documentId: string | null;
  entity: string | null;
}

export interface BoxFiles {
  /** The record's files, as last fetched, uploaded or patched live. */
  fileDocs: Rec[];
  /** Uploads still running. */
  uploads: number;
  /** Uploads files picked with the native file dialog. */
  uploadPaths: (paths: string[]) => Promise<void>;
  /** Fetches the file list (when the files panel opens). */
  fetchFiles: () => void;
}

/**
 * The files of a box's record: the list (fetched when asked, followed through live
 * `file_docs` patches, extended by upload answers), uploads of dropped and picked files,
 * and the box's file-drop handler in the box registry.
 */
export function useBoxFiles({ boxId, documentId, entity }: BoxFilesInput): BoxFiles {
  const { postFetch } = useConfig();
  const postForm = usePostForm(CLIENT_IDENTITY);
  const { showToast } = useToast();
  const [fileDocs, setFileDocs] = useState<Rec[]>([]);
  const [uploads, setUploads] = useState(0);

  // Live patches of the document carry its file list.
  useEffect(() => {
    if (!documentId) return;
    return docPatchListeners.set(documentId, (patch) => {
      if (Array.isArray(patch.file_docs)) setFileDocs(patch.file_docs as Rec[]);
    });
  }, [documentId]);

  const upload = useCallback(
    (files: File[]) =>
      uploadFiles(
        postForm,
        files,
        { entity, documentId },
        {
          onStart: () => setUploads((count) => count + 1),
          onEnd: () => setUploads((count) => count - 1),
          onAnswer: (answer) => {
            if (Array.isArray(answer.file_docs))
              setFileDocs((current) => withUploadedFiles(current, answer.file_docs as Rec[]));
          },
        },
      ),
    [postForm, entity, documentId],
  );

  // A picked file that cannot be read is named with the reason; the others are uploaded.
  const uploadPaths = useCallback(
    async (paths: string[]) => {
      const { files, unread } = await readPickedFiles(paths);
      if (unread.length > 0) showToast(refusalMessage(unread), "error");
      await upload(files);
    },
    [upload, showToast],
  );

  // Only document boxes take dropped files.
  useEffect(() => {
    winElementRegistry.setFileDropHandler(boxId, documentId ? (files) => void upload(files) : undefined);
  }, [boxId, documentId, upload]);

  const fetchFiles = useCallback(() => {
    if (!documentId) return;
    postFetch<{ file_docs?: Rec[] }>("api/filesFetch", {
      document_id: documentId,
      options: { folder_entity: entity },
    }).then(
      (answer) => {
        if (Array.isArray(answer.file_docs)) setFileDocs(answer.file_docs);
      },
      () => {},
    );
  }, [documentId, entity, postFetch]);

  return { fileDocs, uploads, uploadPaths, fetchFiles };
}
