#pragma once
// Sends the analytics file's events to a collection address in batches, when one is set. Events stay in
// analytics.jsonl; the uploader only remembers (in the preference store) how far the server has taken
// them, so events that could not be sent wait on disk for the next try or the next start.
#include <memory>
#include <string>

#include "platform/behaviour.h"
#include "platform/http_client.h"

class AnalyticsUploader : public platform::Behaviour {
  public:
    static inline AnalyticsUploader* instance = nullptr;
    static constexpr const char* SENT_KEY = "analytics.sentBytes";
    /// Real seconds between looks at the file.
    static constexpr float CHECK_SECONDS = 10;

    /// The collection address; empty switches uploads off.
    std::string url;
    /// Events per request.
    int batchSize = 20;

    /// Sends the next batch now if one is waiting and none is in flight; false when nothing was sent.
    bool UploadNow();
    /// Bytes of the file the server has taken.
    long long SentBytes() const;
    bool IsUploading() const { return uploading; }

    /// Up to `maxEvents` whole lines of `text` from `offset`, as a JSON array text; `taken` receives the
    /// bytes they span. An empty array and 0 when no whole line waits.
    static std::string NextBatch(const std::string& text, size_t offset, int maxEvents, size_t& taken);

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    std::unique_ptr<platform::HttpClient> http;
    bool uploading = false;
    float sinceCheck = 0;
};
