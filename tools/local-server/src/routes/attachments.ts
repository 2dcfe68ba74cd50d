import { cleanFileName } from "../files/fileStore.ts";
import { receiveUpload } from "../files/receiveUpload.ts";
import { badRequest, notFound } from "../http/errors.ts";
import { optionText, requireId } from "../http/fields.ts";
import type { Services } from "../services.ts";
import type { Settings } from "../settings.ts";

/** Files attached to records, as the box frame shows them. */
export function registerAttachmentRoutes(
  { api, db, access, files, live }: Services,
  settings: Pick<Settings, "uploadLimitBytes">,
): void {
  api.signedInUpload("addFile", async (request, caller) => {
    /** The record the form names, when the caller may add files to it. */
    const folder = (fields: Record<string, string>) => {
      const entity = requireId(fields, "folder_entity");
      const document = access.visible(caller, requireId(fields, "folder_document_id"), entity);
      access.checkEditable(caller, document.entity);
      return document;
    };
    // A form that names its record before the file is refused before a byte of it is stored.
    const upload = await receiveUpload(request, files, settings.uploadLimitBytes, (fields) => {
      if ("folder_entity" in fields && "folder_document_id" in fields) folder(fields);
    });
    try {
      const { file } = upload;
      if (!file) throw badRequest('The form has no "file" part');
      const document = folder(upload.fields);
      const fileDoc = files.add(
        {
          documentId: document.id,
          entity: document.entity,
          fileName: cleanFileName(file.fileName),
          contentType: file.contentType,
          size: file.size,
          storedName: file.storedName,
        },
        caller.user,
      );
      const fileDocs = files.forDocument(document.id);
      live.filesChanged(document.entity, document.id, fileDocs, caller.tokenHash);
      return { file_doc: fileDoc, file_docs: fileDocs };
    } catch (error) {
      upload.discard();
      throw error;
    }
  });

  // The mover's boxes learn of the move like everyone else's, through the live patches
  // of both records: the client does not read the answer.
  api.signedIn("fileMove", (body, caller) => {
    const fileId = requireId(body, "file_id");
    const targetId = requireId(body, "target_document_id");
    const targetEntity = requireId(body, "target_entity");
    const moved = db.transaction(() => {
      const file = files.find(fileId);
      // A file on a record the caller may not see does not exist for them.
      const source = file && access.find(caller, file.file_document_id);
      if (!file || !source) throw notFound("File not found");
      const target = access.visible(caller, targetId, targetEntity);
      access.checkEditable(caller, source.entity);
      access.checkEditable(caller, target.entity);
      if (source.id !== target.id) files.move(file._id, target.id, target.entity);
      return { file, source, target };
    })();
    const { source, target } = moved;
    const targetFiles = files.forDocument(target.id);
    if (source.id !== target.id) {
      live.filesChanged(source.entity, source.id, files.forDocument(source.id));
      live.filesChanged(target.entity, target.id, targetFiles);
    }
    return { file_doc: files.find(fileId) ?? moved.file, file_docs: targetFiles };
  });

  api.signedIn("filesFetch", (body, caller) => {
    const entity = optionText(body, "folder_entity");
    const document = access.visible(caller, requireId(body, "document_id"), entity);
    return { file_docs: files.forDocument(document.id) };
  });
}
