import { useConfig } from "../config/useConfig";

/** Back, the page box (Enter or leaving it jumps), "of" the page count, forward; only with more than one page. */
export function PagingBar() {
  const { hitPages, currentPageInput, setCurrentPageInput, navigateToPage, paging } = useConfig();
  if (hitPages <= 1) return null;
  return (
    <div className="lc__paging">
      <button type="button" className="os-btn" aria-label="Previous page" onClick={() => void paging(-1)}>
        ‹
      </button>
      <input
        aria-label="Page"
        value={currentPageInput}
        onChange={(event) => setCurrentPageInput(event.target.value)}
        onBlur={() => void navigateToPage()}
        onKeyDown={(event) => {
          if (event.key === "Enter") void navigateToPage();
        }}
      />
      <span>of {hitPages}</span>
      <button type="button" className="os-btn" aria-label="Next page" onClick={() => void paging(1)}>
        ›
      </button>
    </div>
  );
}
